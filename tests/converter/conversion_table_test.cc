// SPDX-License-Identifier: MIT
#include "converter/conversion_table.h"

#include <gtest/gtest.h>

#include <string>

namespace morvenix {
namespace {

// The map by code, written out range by range apart from the ordered tests
// the table is made of.
struct MapRow {
  int first;
  int last;
  int result;  // kUnchanged or the character
};
// The rows ascend and meet without gap or overlap, both ends included. LF (10) and CR (13) fall in
// '^' rows, since the map goes byte by byte and knows nothing of line ends.
constexpr MapRow kByCode[] = {
    {0, 0, kUnchanged},    {1, 11, '^'},    {12, 12, kUnchanged},   {13, 31, '^'},
    {32, 126, kUnchanged}, {127, 127, ' '}, {128, 175, kUnchanged}, {176, 178, 'X'},
    {179, 182, '|'},       {183, 184, '+'}, {185, 186, '|'},        {187, 192, '+'},
    {193, 195, '|'},       {196, 196, '-'}, {197, 199, '|'},        {200, 201, '+'},
    {202, 204, '|'},       {205, 205, '='}, {206, 210, '|'},        {211, 214, '+'},
    {215, 216, '|'},       {217, 218, '+'}, {219, 219, 'X'},        {220, 220, '_'},
    {221, 222, ' '},       {223, 223, '~'}, {224, 247, ' '},        {248, 254, '*'},
    {255, 255, ' '},
};

TEST(ConversionTableTest, EveryCodeAgainstTheMap) {
  int covered = 0;
  for (const MapRow& row : kByCode) {
    for (int code = row.first; code <= row.last; ++code, ++covered) {
      // Without the {12, 12} row, code 13 would meet a count of 12; an overlap would give a code
      // below the count.
      ASSERT_EQ(code, covered) << "the map rows leave a gap";
      std::string expected =
          row.result == kUnchanged ? "" : std::string(1, static_cast<char>(row.result));
      // An unchanged code looks different in the two forms: 65 has an empty Replacement but maps
      // to 65 in kConversionMap.
      EXPECT_EQ(Replacement(code), expected) << "code " << code;
      int becomes = row.result == kUnchanged ? code : row.result;
      EXPECT_EQ(kConversionMap[code], becomes) << "code " << code;
    }
  }
  // Rows that stop short of 255 pass the check in the loop, so the total has to catch them.
  EXPECT_EQ(covered, 256);
}

TEST(ConversionTableTest, CodesOutsideTheCharacterSetHaveNoReplacement) {
  EXPECT_EQ(Replacement(-1), "");
  EXPECT_EQ(Replacement(256), "");
}

}  // namespace
}  // namespace morvenix
