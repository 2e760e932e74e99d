// SPDX-License-Identifier: MIT
// What the colour chart must leave on an 80 x 25 screen and in a redirected
// standard output, built from its layout rather than from the program: the
// one expectation of the chart's unit tests and its end-to-end tests.
#ifndef MORVENIX_TESTS_SUPPORT_COLORS_EXPECTED_H_
#define MORVENIX_TESTS_SUPPORT_COLORS_EXPECTED_H_

#include <array>
#include <string>

#include "services/maker.h"

namespace morvenix::tests::chart {

inline constexpr std::array<const char*, 16> kLabels = {
    "Black",      "Blue",           "Green",        "Cyan",        "Red",          "Magenta",
    "Brown",      "White",          "Gray",         "Bright Blue", "Bright Green", "Bright Cyan",
    "Bright Red", "Bright Magenta", "Bright Brown", "Bright White"};
inline constexpr std::array<const char*, 8> kHeadings = {" Black", " Blue",   " Green", " Cyan",
                                                         "  Red",  "Magenta", " Brown", " White"};
inline constexpr char kPrompt[] = "Press any key to end, or Shift-PrtSc to create a print out. ";

inline std::string BannerLine1() {
  return std::string(" Colors   1.0a 06-28-90") + std::string(maker::kNoticeLeadIn) + "1990" +
         std::string(maker::kNoticeClose);
}
inline std::string BannerLine2() { return std::string(28, ' ') + std::string(maker::kAddressLine); }

// The seven cells of attribute `attribute`: its number right-aligned in five,
// then two blanks.
inline std::string CellText(int attribute) {
  std::string number = std::to_string(attribute);
  return std::string(5 - number.size(), ' ') + number + "  ";
}

struct ExpectedCell {
  char character = ' ';
  int attribute = 7;
};

// One cell of the finished chart, rows and columns from 1. Without the
// banner, headings, labels and prompt when standard output is redirected
// (`output_shown` false): only the coloured cells are drawn then. The two
// numbers that their own colours would hide ("0" in 0, "8" in 8) are
// written again in 7 and, on a colour display, in 8.
inline ExpectedCell ChartCell(int row, int column, bool monochrome, bool output_shown) {
  auto within = [&](int first, const std::string& text) {
    return column >= first && column < first + static_cast<int>(text.size());
  };
  if (row == 6 && column == 19) return {'0', 7};
  if (row == 14 && column == 19) return {'8', monochrome ? 7 : 8};
  if (row >= 6 && row <= 21) {
    for (int bg = 0; bg < 8; ++bg) {
      int first = bg * 8 + 15;
      int attribute = bg * 16 + (row - 6);
      std::string text = CellText(attribute);
      if (within(first, text)) return {text[column - first], attribute};
    }
  }
  if (!output_shown) return {};
  auto from = [&](int first, const std::string& text) -> ExpectedCell {
    return within(first, text) ? ExpectedCell{text[column - first], 7} : ExpectedCell{};
  };
  if (row == 1) return from(1, BannerLine1());
  if (row == 2) return from(1, BannerLine2());
  if (row == 4) {
    for (int bg = 0; bg < 8; ++bg) {
      if (within(bg * 8 + 15, kHeadings[bg])) return from(bg * 8 + 15, kHeadings[bg]);
    }
  }
  if (row >= 6 && row <= 21) return from(1, kLabels[row - 6]);
  if (row == 23) return from(10, kPrompt);
  return {};
}

// Row `row` of the finished chart, 80 characters.
inline std::string ChartRow(int row, bool output_shown) {
  std::string line;
  for (int column = 1; column <= 80; ++column) {
    line += ChartCell(row, column, false, output_shown).character;
  }
  return line;
}

// The bytes of a redirected standard output: banner, headings and labels in
// program order, CR LF line ends.
inline std::string ChartOutput() {
  std::string out = BannerLine1() + "\r\n" + BannerLine2() + "\r\n\r\n";
  for (int bg = 0; bg < 8; ++bg) {
    out += std::string(kHeadings[bg]) + "\r\n";
    for (const char* label : kLabels) out += label;
  }
  return out + kPrompt + "\r\n";
}

}  // namespace morvenix::tests::chart

#endif  // MORVENIX_TESTS_SUPPORT_COLORS_EXPECTED_H_
