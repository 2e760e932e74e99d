// SPDX-License-Identifier: MIT
#include "tests/e2e/colors_chart.h"

namespace morvenix::tests {

// Reads the 128 cells back from the terminal and compares their characters and attributes with
// what chart::ChartCell expects at the same place. A cell with any mismatch yields one line of
// text, so an empty result means that all of them agree.
std::vector<std::string> ChartCellDifferences(const PtyTerminal& term, bool monochrome) {
  std::vector<std::string> differences;
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      // Seven of every eight columns are compared: fg 4 on bg 2 is cell 36, in row 10, columns 31
      // to 37.
      int row = fg + 6, first = bg * 8 + 15;
      std::string text, expected_text, attributes;
      bool attributes_right = true;
      for (int column = first; column < first + 7; ++column) {
        ScreenCell cell = term.At(row, column);
        chart::ExpectedCell expected = chart::ChartCell(row, column, monochrome, true);
        text += cell.Utf8();
        expected_text += expected.character;
        attributes += " " + std::to_string(cell.Attribute());
        attributes_right = attributes_right && cell.Attribute() == expected.attribute;
      }
      if (text != expected_text || !attributes_right) {
        differences.push_back("cell " + std::to_string(bg * 16 + fg) + " (row " +
                              std::to_string(row) + ", column " + std::to_string(first) + "): \"" +
                              text + "\" in" + attributes);
      }
    }
  }
  return differences;
}

}  // namespace morvenix::tests
