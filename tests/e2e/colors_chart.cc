#include "tests/e2e/colors_chart.h"

#include <array>

#include "services/maker.h"

namespace morvenix::testing {
namespace {

constexpr std::array<const char*, 16> kLabels = {
    "Black",      "Blue",           "Green",        "Cyan",        "Red",          "Magenta",
    "Brown",      "White",          "Gray",         "Bright Blue", "Bright Green", "Bright Cyan",
    "Bright Red", "Bright Magenta", "Bright Brown", "Bright White"};
constexpr std::array<const char*, 8> kHeadings = {" Black", " Blue",   " Green", " Cyan",
                                                  "  Red",  "Magenta", " Brown", " White"};
constexpr const char* kPrompt = "Press any key to end, or Shift-PrtSc to create a print out. ";

std::string BannerLine1() {
  return std::string(" Colors   1.0a 06-28-90") + std::string(maker::kNoticeLeadIn) + "1990" +
         std::string(maker::kNoticeClose);
}

std::string BannerLine2() { return std::string(28, ' ') + std::string(maker::kAddressLine); }

std::string CellText(int attribute) {
  std::string number = std::to_string(attribute);
  return std::string(5 - number.size(), ' ') + number + "  ";
}

void Put(std::string& row, int column, const std::string& text) {
  row.replace(column - 1, text.size(), text);
}

}  // namespace

std::string ExpectedChartRow(int row, bool output_shown) {
  std::string line(80, ' ');
  if (output_shown) {
    if (row == 1) Put(line, 1, BannerLine1());
    if (row == 2) Put(line, 1, BannerLine2());
    if (row == 4) {
      for (int bg = 0; bg < 8; ++bg) Put(line, bg * 8 + 15, kHeadings[bg]);
    }
    if (row >= 6 && row <= 21) Put(line, 1, kLabels[row - 6]);
    if (row == 23) Put(line, 10, kPrompt);
  }
  if (row >= 6 && row <= 21) {
    for (int bg = 0; bg < 8; ++bg) Put(line, bg * 8 + 15, CellText(bg * 16 + row - 6));
  }
  if (row == 6) Put(line, 19, "0");
  if (row == 14) Put(line, 19, "8");
  return line;
}

std::string ExpectedChartOutput() {
  std::string out = BannerLine1() + "\r\n" + BannerLine2() + "\r\n\r\n";
  for (int bg = 0; bg < 8; ++bg) {
    out += std::string(kHeadings[bg]) + "\r\n";
    for (const char* label : kLabels) out += label;
  }
  return out + kPrompt + "\r\n";
}

std::vector<std::string> ChartCellDifferences(const PtyTerminal& term, bool monochrome) {
  std::vector<std::string> differences;
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      int attribute = bg * 16 + fg;
      int row = fg + 6, first = bg * 8 + 15;
      std::string expected_text = CellText(attribute);
      if (attribute == 0) expected_text[4] = '0';
      if (attribute == 8) expected_text[4] = '8';
      std::string text;
      std::string attributes;
      bool attributes_right = true;
      for (int i = 0; i < 7; ++i) {
        ScreenCell cell = term.At(row, first + i);
        text += cell.Utf8();
        int expected = attribute;
        if (i == 4 && attribute == 0) expected = 7;
        if (i == 4 && attribute == 8) expected = monochrome ? 7 : 8;
        attributes += " " + std::to_string(cell.Attribute());
        attributes_right = attributes_right && cell.Attribute() == expected;
      }
      if (text != expected_text || !attributes_right) {
        differences.push_back("cell " + std::to_string(attribute) + " (row " + std::to_string(row) +
                              ", column " + std::to_string(first) + "): \"" + text + "\" in" +
                              attributes);
      }
    }
  }
  return differences;
}

}  // namespace morvenix::testing
