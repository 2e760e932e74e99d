// SPDX-License-Identifier: MIT
// pex(1) lists the command line's map of Box Drawing and Block Elements: the
// page's table is the one made from the code's (box_map.h), and every code
// point of the two blocks converts as the page says.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "converter/box_map.h"
#include "converter/command_line_converter.h"

namespace morvenix {
namespace {

constexpr char kBegin[] = ".\\\" The map of U+2500 to U+259F: begin";
constexpr char kEnd[] = ".\\\" The map of U+2500 to U+259F: end";

// A replacement as the page writes it in a table's cell.
std::string Cell(char c) {
  switch (c) {
    case '-':
      return "\\-";
    case '=':
      return "\\&=";
    case '_':
      return "\\&_";
    case '~':
      return "\\(ti";
    case '\\':
      return "\\e";
    case ' ':
      return "a blank";
    default:
      return std::string(1, c);
  }
}

std::string CodePoint(char32_t c) {
  char text[8];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// The table's rows: runs of code points with one replacement, at most 8 in
// a row, each with its characters, its code points and what it becomes.
std::string PageRows() {
  std::string rows;
  for (char32_t first = kBoxMapFirst; first <= kBoxMapLast;) {
    char32_t last = first;
    while (last < kBoxMapLast && last - first < 7 &&
           BoxReplacement(last + 1) == BoxReplacement(first)) {
      ++last;
    }
    std::string glyphs;
    for (char32_t c = first; c <= last; ++c) {
      char name[12];
      std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(c));
      glyphs += name;
    }
    std::string points = CodePoint(first);
    if (last == first + 1) points += ", " + CodePoint(last);
    if (last > first + 1) points += " to " + CodePoint(last);
    rows += glyphs + ";" + points + ";" + Cell(BoxReplacement(first)) + "\n";
    first = last + 1;
  }
  return rows;
}

// The rows of the page, between its two marks.
std::string RowsOfThePage() {
  std::ifstream page(PEX_PAGE);
  std::string line;
  std::string rows;
  bool inside = false;
  bool table = false;
  while (std::getline(page, line)) {
    if (line == kBegin) inside = true;
    if (line == kEnd) break;
    if (!inside) continue;
    // The rows follow the heading's rule.
    if (line == "_") {
      table = true;
      continue;
    }
    if (table && line != ".TE") rows += line + "\n";
  }
  return rows;
}

TEST(BoxMapPageTest, ThePageListsTheCodesMap) {
  std::string page = RowsOfThePage();
  ASSERT_FALSE(page.empty()) << "no map between the marks in " << PEX_PAGE;
  EXPECT_EQ(page, PageRows()) << "the rows to put in " << PEX_PAGE << ":\n" << PageRows();
}

// Every code point of the two blocks through the command line's conversion,
// against the replacement the page's rows give it.
TEST(BoxMapPageTest, EveryCodePointConvertsAsThePageSays) {
  std::map<std::string, char> cells;
  for (char c : std::string("-=|+X_~ /\\")) cells[Cell(c)] = c;
  std::istringstream rows(RowsOfThePage());
  std::string row;
  std::map<char32_t, char> page;
  while (std::getline(rows, row)) {
    std::size_t points = row.find(';');
    std::size_t cell = row.find(';', points + 1);
    ASSERT_NE(cell, std::string::npos) << row;
    std::string range = row.substr(points + 1, cell - points - 1);
    ASSERT_TRUE(cells.count(row.substr(cell + 1))) << row;
    char replacement = cells[row.substr(cell + 1)];
    char32_t first = static_cast<char32_t>(std::stoul(range.substr(2, 4), nullptr, 16));
    char32_t last = first;
    if (std::size_t to = range.rfind("U+"); to != 0) {
      last = static_cast<char32_t>(std::stoul(range.substr(to + 2, 4), nullptr, 16));
    }
    for (char32_t c = first; c <= last; ++c) page[c] = replacement;
  }
  ASSERT_EQ(page.size(), kBoxMapLast - kBoxMapFirst + 1);
  for (const auto& [c, replacement] : page) {
    const char utf8[3] = {static_cast<char>(0xE0 | (c >> 12)),
                          static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F))};
    for (bool vector : {true, false}) {
      CommandLineConverter converter(TextEncoding::kUtf8, false, vector);
      std::string in = std::string(utf8, 3) + "a" + std::string(utf8, 3);
      std::string out(3 * in.size() + 74, '\0');
      out.resize(converter.Convert(in.data(), in.size(), out.data()));
      EXPECT_EQ(out, std::string(1, replacement) + "a" + std::string(1, replacement))
          << CodePoint(c) << (vector ? "" : ", reference");
    }
  }
}

}  // namespace
}  // namespace morvenix
