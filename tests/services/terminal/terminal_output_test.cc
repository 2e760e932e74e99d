// SPDX-License-Identifier: MIT
#include "services/terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/cp437.h"
#include "tests/harness/pty_terminal.h"

namespace morvenix {
namespace {

using tests::PtyTerminal;

// Checks the escape sequences made for a terminal, mostly by their effect: the bytes collect in a
// string, go to an emulated terminal with Feed, and its text, colours and cursor are compared.
// AppendCells writes at a fixed place and leaves the cursor where it was, while TerminalView
// prints and moves, keeping its own idea of the cursor. That idea comes from SetSize and then
// Learn, Home or Forget, so the emulator needs the same size and place for the two to agree.
TEST(TerminalOutputTest, AttributesInAnsiOrderOrExactColour) {
  struct Case {
    const char* name;
    // Bits 0 to 3 are the foreground, 4 to 6 the background, and 7 is blinking. Blue is bit 0 and
    // red bit 2, in ANSI the reverse. In 0x1E the foreground is bright 6, which becomes ANSI 3 and
    // so 90 + 3 = 93; background 1 becomes 4, giving 44.
    std::uint8_t attribute;
    bool true_colour;
    const char* sgr;
  } cases[] = {
      {"normal", 0x07, false, "\x1b[0;37;40m"},
      {"blue on red: PC 1 and 4 are ANSI 4 and 1", 0x41, false, "\x1b[0;34;41m"},
      {"brown on cyan", 0x36, false, "\x1b[0;33;46m"},
      {"yellow on blue", 0x1E, false, "\x1b[0;93;44m"},
      {"grey on black", 0x08, false, "\x1b[0;90;40m"},
      {"blinking bright red on white", 0xFC, false, "\x1b[0;5;91;47m"},
      {"brown, exactly", 0x06, true, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {"bright white on light grey, exactly", 0x7F, true,
       "\x1b[0;38;2;255;255;255;48;2;170;170;170m"},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributeSgr(c.attribute, c.true_colour), c.sgr) << c.name;
  // Without colours, brightness is left as 1, blinking as 5 and a background as reverse video, 7.
  // 0x1E has both a bright foreground and a background, hence 1 and 7; the foreground colour of
  // 0x84 leaves no trace.
  TerminalStyle colourless;
  colourless.colours = false;
  EXPECT_EQ(StyleSgr(0x07, colourless), "\x1b[0m") << "no colour numbers";
  EXPECT_EQ(StyleSgr(0x1E, colourless), "\x1b[0;1;7m") << "bright, on a background";
  EXPECT_EQ(StyleSgr(0x84, colourless), "\x1b[0;5m") << "blinking stays";
}

TEST(TerminalOutputTest, CellsLeaveTheCursorAndColourAlone) {
  for (bool true_colour : {false, true}) {
    PtyTerminal screen;
    screen.PlaceCursor(12, 7);
    std::string out;
    // Three characters from column 78 end exactly in the last column, where a terminal may hold
    // back a wrap. The bytes must also bring the cursor back to row 12, column 7.
    AppendCells(out, 3, 78, "abc", 0x9E, 80, TerminalStyle{true, true_colour});
    screen.Feed(out);
    for (int column : {78, 79, 80}) {
      EXPECT_EQ(screen.At(3, column).Attribute(), 0x9E) << column;
      EXPECT_TRUE(screen.At(3, column).blink);
    }
    EXPECT_EQ(screen.RowText(3).substr(77), "abc");
    EXPECT_EQ(screen.RowText(4), std::string(80, ' ')) << "nothing wraps";
    EXPECT_EQ(screen.CursorRow(), 12);
    EXPECT_EQ(screen.CursorColumn(), 7);
    EXPECT_TRUE(screen.NormalPen());
  }
}

TEST(TerminalOutputTest, CellsPastTheTerminalsWidthAreLeftOut) {
  PtyTerminal screen(25, 40);
  std::string out;
  // From column 38 of 40 only three characters fit, so "45" is dropped; from column 41 none does.
  // Attribute 7 at the start of row 2 shows that no colour got there either.
  AppendCells(out, 1, 38, "12345", 0x1F, 40, TerminalStyle{});
  AppendCells(out, 2, 41, "gone", 0x1F, 40, TerminalStyle{});
  screen.Feed(out);
  EXPECT_EQ(screen.RowText(1).substr(37), "123");
  EXPECT_EQ(screen.RowText(2), std::string(40, ' '));
  EXPECT_EQ(screen.At(2, 1).Attribute(), 7);
}

TEST(TerminalOutputTest, EveryByteShowsItsGlyph) {
  PtyTerminal screen(4, 80);
  std::string utf8, ascii;
  for (int row = 0; row < 4; ++row) {
    std::string bytes;
    // 64 bytes a row fit in 80 columns without wrapping, so byte b lands at row b / 64 + 1, column
    // b % 64 + 1; byte 196 is at row 4, column 5.
    for (int i = 0; i < 64; ++i) bytes += static_cast<char>(row * 64 + i);
    AppendCells(utf8, row + 1, 1, bytes, 7, 80, TerminalStyle{true, false});
    AppendCells(ascii, row + 1, 1, bytes, 7, 80, TerminalStyle{false, false});
  }
  screen.Feed(utf8);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(screen.At(b / 64 + 1, b % 64 + 1).character, kCp437Glyphs[b]) << "byte " << b;
  }
  // Outside a UTF-8 locale every byte is one printable ASCII character.
  PtyTerminal plain(4, 80);
  plain.Feed(ascii);
  for (int b = 0; b < 256; ++b) {
    char32_t c = plain.At(b / 64 + 1, b % 64 + 1).character;
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(c, static_cast<char32_t>(b));
    }
  }
  EXPECT_EQ(plain.At(4, 196 - 192 + 1).character, U'-');
}

// One run of Print from a known place. The end is read from the emulator, and each text in shown
// is compared with the start of its row only, so a trailing blank in it proves that the printed
// text stopped there.
struct TeletypeCase {
  const char* name;
  int rows, columns;
  int row, column;  // where the cursor starts
  std::string printed;
  int end_row, end_column;                         // where the terminal's cursor ends
  std::vector<std::pair<int, std::string>> shown;  // rows, from column 1
};

// A wrap happens as soon as the last column is filled: 80 characters on 80 columns put the cursor
// in row 2, and CR LF then leads to row 3. LF alone keeps the column, so "cd" starts in column 3
// and the cursor ends in 5. ESC, tab and backspace take a cell each, so the seven bytes of that
// case end in column 8.
const TeletypeCase kTeletypeCases[] = {
    {"wraps where a wider terminal's line ends",
     25,
     100,
     1,
     1,
     std::string(105, 'x'),
     2,
     6,
     {{1, std::string(100, 'x')}, {2, "xxxxx "}}},
    {"a full line and CR LF leave a blank line",
     25,
     80,
     1,
     1,
     std::string(80, 'y') + "\r\nz",
     3,
     2,
     {{1, std::string(80, 'y')}, {2, std::string(80, ' ')}, {3, "z"}}},
    {"line feed keeps the column", 25, 80, 5, 1, "ab\ncd", 6, 5, {{5, "ab  "}, {6, "  cd"}}},
    {"carriage return", 25, 80, 5, 1, "abc\rX", 5, 2, {{5, "Xbc"}}},
    {"scrolls at the bottom", 25, 80, 25, 1, "top\r\nend", 25, 4, {{24, "top"}, {25, "end"}}},
    {"a taller terminal's rows are used", 40, 80, 30, 1, "deep\r\n", 31, 1, {{30, "deep"}}},
    {"a narrow terminal wraps at its own width",
     25,
     60,
     1,
     1,
     std::string(70, 'n') + "\r\nm",
     3,
     2,
     {{1, std::string(60, 'n')}, {2, std::string(10, 'n') + " "}, {3, "m"}}},
    {"a narrow terminal loses nothing of a long line",
     25,
     60,
     1,
     1,
     std::string(121, 'w'),
     3,
     2,
     {{1, std::string(60, 'w')}, {2, std::string(60, 'w')}, {3, "w "}}},
    {"control bytes are glyphs",
     25,
     80,
     1,
     1,
     "\x1b[31m\t\b",
     1,
     8,
     {{1, "\u2190[31m\u25CB\u25D8"}}},
    {"a wider terminal's columns past 80 take printed text",
     25,
     100,
     2,
     90,
     "q",
     2,
     91,
     {{2, std::string(89, ' ') + "q"}}},
};

TEST(TerminalOutputTest, TeletypeOutputOnTheTerminal) {
  for (const TeletypeCase& c : kTeletypeCases) {
    SCOPED_TRACE(c.name);
    PtyTerminal screen(c.rows, c.columns);
    screen.PlaceCursor(c.row, c.column);
    TerminalView cursor;
    cursor.SetSize(c.rows, c.columns);
    cursor.Learn(c.row, c.column);
    std::string out;
    cursor.Print(c.printed, TerminalStyle{}, out);
    screen.Feed(out);
    for (const auto& [row, text] : c.shown) {
      std::string shown = screen.RowText(row);
      EXPECT_EQ(shown.substr(0, text.size()), text) << "row " << row;
    }
    EXPECT_EQ(screen.CursorRow(), c.end_row);
    EXPECT_EQ(screen.CursorColumn(), c.end_column);
    EXPECT_TRUE(screen.NormalPen());
  }
}

TEST(TerminalOutputTest, BellRings) {
  PtyTerminal screen;
  TerminalView cursor;
  cursor.Learn(1, 1);
  std::string out;
  cursor.Print("\a", TerminalStyle{}, out);
  screen.Feed(out);
  EXPECT_EQ(screen.Bells(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(TerminalOutputTest, CursorOffTheTerminalShowsNothingUntilItComesBack) {
  PtyTerminal screen(25, 60);
  screen.PlaceCursor(3, 3);
  TerminalView cursor;
  cursor.SetSize(25, 60);
  cursor.Learn(3, 3);
  std::string out;
  // The view accepts column 70 although the terminal has only 60. It keeps that place, so the
  // later CR LF leads from row 5 to row 6, column 1, where text shows again.
  cursor.MoveTo(5, 70, out);
  cursor.Print("hidden", TerminalStyle{}, out);
  screen.Feed(out);
  EXPECT_EQ(screen.CursorRow(), 3) << "no move is sent off the terminal";
  EXPECT_EQ(screen.RowText(5), std::string(60, ' '));

  out.clear();
  cursor.Print("\r\nback", TerminalStyle{}, out);
  screen.Feed(out);
  EXPECT_EQ(screen.RowText(6).substr(0, 4), "back");
  EXPECT_EQ(screen.CursorRow(), 6);
  EXPECT_EQ(screen.CursorColumn(), 5);
  EXPECT_EQ(cursor.row(), 6);
  EXPECT_EQ(cursor.column(), 5);
}

// From a place nobody has told, on any width, printing needs no question:
// the terminal wraps by itself, and a line end makes the column known again.
TEST(TerminalOutputTest, PrintsFromAnUnknownPlaceWithoutAsking) {
  for (int columns : {40, 80, 132}) {
    SCOPED_TRACE(columns);
    PtyTerminal screen(25, columns);
    screen.PlaceCursor(3, 1);
    TerminalView cursor;
    cursor.SetSize(25, columns);
    cursor.Forget();
    std::string out;
    cursor.Print(std::string(140, 'x') + "\r\nab", TerminalStyle{}, out);
    screen.Feed(out);
    EXPECT_EQ(out.find("\x1b[6n"), std::string::npos);
    // Rounded up: 140 characters take 4 rows of 40, the last with 20, or 2 rows of 80 with 60, or
    // 2 of 132 with 8. Counted from row 3, the last is 3 + rows - 1.
    int rows = (140 + columns - 1) / columns;
    EXPECT_EQ(screen.RowText(3 + rows - 1).substr(0, 140 % columns),
              std::string(140 % columns, 'x'));
    EXPECT_EQ(screen.RowText(3 + rows).substr(0, 3), "ab ");
    EXPECT_EQ(cursor.column(), 3);
  }
}

// A move on the cursor's own row or column works without knowing the other.
TEST(TerminalOutputTest, MovesRelativeToAnUnknownPlace) {
  PtyTerminal screen(25, 60);
  screen.PlaceCursor(7, 12);
  TerminalView cursor;
  cursor.SetSize(25, 60);
  std::string out;
  cursor.MoveToColumn(30, out);
  screen.Feed(out);
  EXPECT_EQ(screen.CursorRow(), 7);
  EXPECT_EQ(screen.CursorColumn(), 30);
  EXPECT_FALSE(cursor.row().has_value());
  out.clear();
  cursor.MoveToColumn(75, out);
  screen.Feed(out);
  EXPECT_EQ(screen.CursorColumn(), 60) << "waits at the last column";
  out.clear();
  // Drops the column as well, so the move to row 3 has to leave the column to the terminal, which
  // still waits at 60.
  cursor.Forget();
  cursor.MoveToRow(3, out);
  screen.Feed(out);
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 60);
  EXPECT_FALSE(cursor.column().has_value());
}

TEST(TerminalOutputTest, LineEchoMovesTheCursorDown) {
  // AfterLineEcho takes the length of the echoed line. 20 + 30 stays within the row, so the cursor
  // goes to the start of the next; 70 + 20 passes the edge, which leaves the row unknown but the
  // column still 1.
  TerminalView cursor;
  cursor.Learn(10, 20);
  cursor.AfterLineEcho(30);
  EXPECT_EQ(cursor.row(), 11);
  EXPECT_EQ(cursor.column(), 1);
  cursor.Learn(25, 1);
  cursor.AfterLineEcho(3);
  EXPECT_EQ(cursor.row(), 25) << "scrolled";
  cursor.Learn(10, 70);
  cursor.AfterLineEcho(20);
  EXPECT_EQ(cursor.row(), std::nullopt) << "the echo wrapped where the terminal wraps";
  EXPECT_EQ(cursor.column(), 1);
}

// On a cleared narrow terminal a printed row too long for it is cut at its
// last column, never wrapped: the rows below keep their own terminal rows,
// and a later row's cells and the cursor land where the row says.
TEST(TerminalOutputTest, LongRowsAreCutOnAClearedNarrowTerminal) {
  PtyTerminal screen(12, 40);
  TerminalView cursor;
  cursor.SetSize(12, 40);
  // Home, unlike Learn, puts the view in the state after a clearing, where long rows are cut and
  // rows may scroll away. It adds nothing to the output; the new emulator is blank already.
  cursor.Home();
  std::string out;
  cursor.MoveTo(2, 1, out);
  cursor.Print(std::string(50, 'w') + "\r\nnext\r\n", TerminalStyle{}, out);
  std::optional<int> shown = cursor.ShownRow(4, out);
  EXPECT_EQ(shown, 4);
  if (shown) AppendCells(out, *shown, 1, "cell", 0x1E, 40, TerminalStyle{});
  cursor.MoveTo(5, 3, out);
  screen.Feed(out);
  EXPECT_EQ(screen.RowText(2), std::string(40, 'w'));
  EXPECT_EQ(screen.RowText(3).substr(0, 5), "next ");
  EXPECT_EQ(screen.RowText(4).substr(0, 5), "cell ");
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorColumn(), 3);
}

// After a clearing on a short terminal the view scrolls only as far as the
// lowest row written, and logical rows map to the terminal's rows below it.
TEST(TerminalOutputTest, ViewFollowsTheLowestRowWritten) {
  PtyTerminal screen(20, 80);
  TerminalView cursor;
  cursor.SetSize(20, 80);
  cursor.Home();
  std::string out;
  struct Step {
    int row;                   // a logical row written
    std::optional<int> shown;  // the terminal row showing it
    int offset;                // rows scrolled away after it
  } steps[] = {
      {20, 20, 0}, {22, 20, 2}, {5, 3, 2}, {2, std::nullopt, 2}, {25, 20, 5}, {23, 18, 5},
  };
  for (const Step& step : steps) {
    // ShownRow does the scrolling itself, so the offset is read after it. On 20 rows, row 22 needs
    // an offset of 2; row 5 is then at 3, and row 2 would be at 0, so it is not shown. A higher
    // row does not scroll back: after 25, row 23 is at 23 - 5 = 18.
    EXPECT_EQ(cursor.ShownRow(step.row, out), step.shown) << "row " << step.row;
    EXPECT_EQ(cursor.offset(), step.offset) << "row " << step.row;
  }
  out.clear();
  cursor.MoveTo(24, 1, out);
  cursor.Print("\r\n", TerminalStyle{}, out);
  EXPECT_EQ(cursor.row(), 25);
  EXPECT_EQ(cursor.offset(), 5) << "a line feed writes nothing, so nothing scrolls";
  screen.Feed(out);
  EXPECT_EQ(screen.CursorRow(), 20);

  TerminalView uncleared;
  uncleared.SetSize(20, 80);
  uncleared.Learn(1, 1);
  EXPECT_EQ(uncleared.ShownRow(22, out), std::nullopt) << "without a clearing nothing scrolls";
  EXPECT_EQ(uncleared.offset(), 0);
}

}  // namespace
}  // namespace morvenix
