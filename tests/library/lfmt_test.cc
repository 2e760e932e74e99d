// SPDX-License-Identifier: MIT
#include "library/lfmt.h"

#include <gtest/gtest.h>

namespace morvenix {
namespace {

// The result is already computed when a row is built, so the loop below only compares.
struct LFmtCase {
  const char* name;
  Text result;
  Text expected;
};

// Padding goes in front of the finished text, sign included, so -5 at width 4 becomes "00-5". A
// width at or below the text's length, even a negative one, adds nothing. The pad is reduced to
// its low byte: 256 + '*' is 298, which leaves 42, the asterisk.
TEST(LFmtTest, PadsOnTheLeftAndNeverCuts) {
  const LFmtCase cases[] = {
      {"day of year zero-filled", LFmtInt(36, 3, '0'), "036"},
      {"zero", LFmtInt(0, 3, '0'), "000"},
      {"exactly as wide", LFmtInt(366, 3, '0'), "366"},
      {"wider is not cut", LFmtInt(1234, 3, '0'), "1234"},
      {"minutes blank-filled", LFmtInt(65, 4, ' '), "  65"},
      {"zeros before the minus sign", LFmtInt(-5, 4, '0'), "00-5"},
      {"most negative integer", LFmtInt(-32768, 8, ' '), "  -32768"},
      {"width zero", LFmtInt(7, 0, '0'), "7"},
      {"negative width", LFmtInt(7, -3, '0'), "7"},
      {"pad takes the low byte", LFmtInt(7, 3, 256 + '*'), "**7"},
      {"long seconds", LFmtLong(9, 5, ' '), "    9"},
      {"long last second of the day", LFmtLong(86399, 5, ' '), "86399"},
      {"long beyond 16 bits", LFmtLong(2147483647, 11, '0'), "02147483647"},
      {"text empty", LFmtText("", 3, '.'), "..."},
      {"text as wide", LFmtText("abc", 3, '.'), "abc"},
      {"text wider", LFmtText("abcd", 3, '.'), "abcd"},
      {"text padded", LFmtText("a", 3, '.'), "..a"},
  };
  for (const LFmtCase& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

}  // namespace
}  // namespace morvenix
