// SPDX-License-Identifier: MIT
#include "tests/pictures/svg_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/count.h"

namespace morvenix::tests {
namespace {

// Writes `text` (ASCII or single glyphs) from row, column in an attribute.
void Put(ScreenPicture& picture, int row, int column, std::u32string_view text, int attribute) {
  // Each character takes the next cell and nothing clips at the row's end, so the text must fit
  // its row: with 10 columns, column 11 of row 1 is index 10, which is the first cell of row 2.
  for (char32_t c : text) {
    ScreenCell& cell =
        picture.cells[static_cast<std::size_t>((row - 1) * picture.columns + column - 1)];
    cell.character = c;
    // The attribute is laid out as in PC text mode: four bits of foreground, three of background,
    // then the blink bit. So 0x8C is colour 12 on black, blinking, and a background set here can
    // only be 0 to 7.
    cell.foreground = attribute & 15;
    cell.background = (attribute >> 4) & 7;
    cell.blink = (attribute & 128) != 0;
    ++column;
  }
}

// One drawing on a blank picture and what the SVG text must then hold. The parts are plain
// substrings, searched for in the whole document.
struct Case {
  std::string name;
  std::function<void(ScreenPicture&)> draw;
  std::vector<std::string> present;                      // each must appear
  std::vector<std::string> absent = {};                  // none may appear
  // A count depends on how the tag begins: "<rect x=" finds background runs only, since the black
  // screen begins "<rect width=" and the cursor "<rect class=".
  std::vector<std::pair<std::string, int>> counts = {};  // how often
};

TEST(ScreenSvgTest, DrawsRunsColoursAndTheCursor) {
  const Case cases[] = {
      {"an empty screen is the black screen alone",
       [](ScreenPicture&) {},
       {"<rect width=\"90\" height=\"54\" fill=\"#000000\"/>"},
       {"<text", "crispEdges", "cursor", "blink"}},
      {"one blank between glyphs of one colour stays in their run",
       [](ScreenPicture& p) { Put(p, 2, 3, U"ab cd", 14); },
       {"<g fill=\"#FFFF55\">\n<text x=\"18\" y=\"32\" textLength=\"45\">ab cd</text>\n</g>"},
       {},
       {{"<text", 1}}},
      {"two blanks start a new run on its own cell",
       [](ScreenPicture& p) { Put(p, 2, 3, U"ab  cd", 14); },
       {"<text x=\"18\" y=\"32\" textLength=\"18\">ab</text>",
        "<text x=\"54\" y=\"32\" textLength=\"18\">cd</text>"},
       {},
       {{"<text", 2}, {"<g fill=", 1}}},
      {"a change of foreground starts a run; a background alone does not",
       [](ScreenPicture& p) {
         // Yellow on blue, yellow on red, then brown on black. The first four cells share a
         // foreground and so make one text 4 * 9 = 36 wide over two rectangles; the black
         // background of "ef" adds no third.
         Put(p, 1, 1, U"ab", 0x1E);
         Put(p, 1, 3, U"cd", 0x4E);
         Put(p, 1, 5, U"ef", 0x06);
       },
       {"<g fill=\"#FFFF55\">\n<text x=\"0\" y=\"14\" textLength=\"36\">abcd</text>",
        "<g fill=\"#AA5500\">\n<text x=\"36\" y=\"14\" textLength=\"18\">ef</text>",
        "<rect x=\"0\" y=\"0\" width=\"18\" height=\"18\" fill=\"#0000AA\"/>",
        "<rect x=\"18\" y=\"0\" width=\"18\" height=\"18\" fill=\"#AA0000\"/>"},
       {},
       {{"<text", 2}, {"<rect x=", 2}}},
      {"backgrounds lined up on rows below are one rectangle",
       [](ScreenPicture& p) {
         // Rows 1 and 2 both fill columns 2 to 4, so they merge into one rectangle 36 high. Row 3
         // is a cell wider and needs its own, starting at y = 36.
         Put(p, 1, 2, U"   ", 0x70);
         Put(p, 2, 2, U"   ", 0x70);
         Put(p, 3, 2, U"    ", 0x70);
       },
       {"<rect x=\"9\" y=\"0\" width=\"27\" height=\"36\" fill=\"#AAAAAA\"/>",
        "<rect x=\"9\" y=\"36\" width=\"36\" height=\"18\" fill=\"#AAAAAA\"/>"},
       {"<text"},
       {{"<rect x=", 2}}},
      {"light box drawings are lines joined across cells",
       [](ScreenPicture& p) {
         // The lines run through the middle of the cells: across at y 9.5 from the corner in
         // column 1 to the one in column 3, down at x 4.5 through all three rows, and down at x
         // 22.5 to the end of row 1. The face in column 4 is no box drawing, so it stays a text at
         // x = 27.
         Put(p, 1, 1, U"┌─┐\u263A", 7);
         Put(p, 2, 1, U"│", 7);
         Put(p, 3, 1, U"│", 7);
       },
       {"<path stroke=\"#AAAAAA\" d=\"M4 9.5H23M4.5 9V54M22.5 9V18\"/>",
        "<text x=\"27\" y=\"14\" textLength=\"9\">\u263A</text>"},
       {"┌", "─", "│"},
       {{"<path", 1}, {"<text", 1}}},
      {"box drawings of two colours are two paths",
       [](ScreenPicture& p) {
         // The two lines touch at x = 9, but a path has a single stroke colour, so they cannot be
         // joined.
         Put(p, 1, 1, U"─", 7);
         Put(p, 1, 2, U"─", 12);
       },
       {"<path stroke=\"#AAAAAA\" d=\"M0 9.5H9\"/>", "<path stroke=\"#FF5555\" d=\"M9 9.5H18\"/>"}},
      {"double box drawings are glyphs",
       [](ScreenPicture& p) { Put(p, 1, 1, U"╔═╗", 7); },
       {">╔═╗</text>"},
       {"<path"}},
      {"markup characters are escaped",
       [](ScreenPicture& p) { Put(p, 1, 1, U"<a&b>", 7); },
       {">&lt;a&amp;b&gt;</text>"}},
      {"a control character is no XML: shown as the replacement glyph",
       [](ScreenPicture& p) { Put(p, 1, 1, U"a\x01", 7); },
       {">a\uFFFD</text>"},
       {"\x01"}},
      {"blinking glyphs get a dashed underline and their own run",
       [](ScreenPicture& p) {
         // Both pairs have foreground 12 and differ in the blink bit alone, so it is blinking that
         // splits the run. The underline spans just the first two cells, x 0 to 18.
         Put(p, 1, 1, U"ab", 0x8C);
         Put(p, 1, 3, U"cd", 0x0C);
       },
       {"<line x1=\"0\" y1=\"17\" x2=\"18\" y2=\"17\" stroke=\"#FF5555\" "
        "stroke-dasharray=\"3 3\"/>",
        ">ab</text>", ">cd</text>"},
       {},
       {{"<line", 1}}},
      {"a visible cursor is an underline in its cell's colour",
       [](ScreenPicture& p) {
         // Column 4 starts at x = 3 * 9 = 27, and row 2 ends at y = 36, so the cursor's two pixels
         // from y = 33 lie just above the row's lower edge.
         Put(p, 2, 4, U"x", 0x0A);
         p.cursor_row = 2;
         p.cursor_column = 4;
         p.cursor_visible = true;
       },
       {"<rect class=\"cursor\" x=\"27\" y=\"33\" width=\"9\" height=\"2\" fill=\"#55FF55\"/>"}},
      {"a hidden cursor is not drawn",
       [](ScreenPicture& p) {
         p.cursor_row = 2;
         p.cursor_visible = false;
       },
       {},
       {"cursor"}},
      {"a colour that is no PC colour falls back to the normal one",
       [](ScreenPicture& p) {
         // Put masks its colours to valid numbers, so the -1 has to be stored in the cell
         // directly. The background falls back to black, which draws no rectangle.
         Put(p, 1, 1, U"z", 7);
         p.cells[0].foreground = -1;
         p.cells[0].background = -1;
       },
       {"<g fill=\"#AAAAAA\">\n<text x=\"0\" y=\"14\" textLength=\"9\">z</text>"},
       {"<rect x="}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh picture for each case keeps one drawing out of the next. Its 3 rows of 10 cells give
    // the 90 x 54 pixels that the cases and the check of the opening tag count on.
    ScreenPicture picture = BlankPicture(3, 10);
    c.draw(picture);
    std::string svg = ScreenSvg(picture, "A \"title\" & more");
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // the prefix.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"54\"", 0),
              0u)
        << svg;
    EXPECT_NE(svg.find("<title>A &quot;title&quot; &amp; more</title>"), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n")) << svg;
    for (const std::string& part : c.present)
      EXPECT_NE(svg.find(part), std::string::npos) << part << "\n" << svg;
    for (const std::string& part : c.absent)
      EXPECT_EQ(svg.find(part), std::string::npos) << part << "\n" << svg;
    for (const auto& [part, count] : c.counts)
      EXPECT_EQ(Count(svg, part), count) << part << "\n" << svg;
  }
}

TEST(ScreenSvgTest, PaletteIsThePcsWithBrown) {
  // Bit 0 is blue, bit 1 green and bit 2 red, each worth AA, and bit 3 adds 55 to all three: 9 is
  // #5555FF. Colour 6 breaks the pattern, with its green halved to make brown.
  const char* expected[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                              "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                              "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(PcColourHex(colour, true), expected[colour]) << "colour " << colour;
  }
  // One number past each end of the range, and one for each fallback: light grey as a foreground,
  // black as a background.
  EXPECT_EQ(PcColourHex(-1, true), "#AAAAAA");
  EXPECT_EQ(PcColourHex(16, false), "#000000");
}

}  // namespace
}  // namespace morvenix::tests
