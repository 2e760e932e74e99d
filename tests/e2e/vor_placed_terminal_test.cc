// SPDX-License-Identifier: MIT
// Placed output of the real vor binary on a terminal: what the cells show,
// in which colour, and where the cursor is when the program has ended.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/harness/pty_terminal.h"
#include "tests/support/frozen_clock.h"
#include "tests/support/help_expected.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

// The cursor starts away from the top left corner, so a cursor sent home by mistake can't pass for
// one put back. Row 12 is also where text with a row argument of 0 has to appear.
constexpr int kStartRow = 12;
constexpr int kStartColumn = 7;

// The digit at offset i is i % 10, so a failure message shows where a text was cut: Digits(12) is
// "012345678901".
std::string Digits(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

// Columns of a UTF-8 text: one per character.
int Width(std::string_view utf8) {
  int columns = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted. "┌─┐" is nine bytes, three of
  // them lead bytes, so its width is 3.
  for (char byte : utf8) columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return columns;
}

// Row and column count from 1, and the one colour holds for every cell of the text.
struct Placed {
  int row, column;
  std::string utf8;
  int colour;
};

struct Case {
  std::string name;
  std::vector<std::string> arguments;
  std::optional<Placed> placed;  // the only cells that show anything
  // The defaults say that the cursor is back where Check put it; only cases that move it name
  // another place.
  int cursor_row = kStartRow;    // after the program has ended
  int cursor_column = kStartColumn;
  std::string output = {};  // standard output, sent to a file
};

// A failed ASSERT returns from this function only, so the remaining cases of the table still run.
void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  // At a fixed instant, for the date and time codes.
  FrozenClock clock("1992-03-05 14:07:09");
  PtyTerminal term;
  term.PlaceCursor(kStartRow, kStartColumn);
  StartOptions options;
  options.arguments = c.arguments;
  options.environment = clock.environment();
  // With standard output in a file, what the terminal shows was written to it by another way, and
  // the two can be compared separately.
  options.output_file = dir.File("stdout");
  term.Start(VOR_BINARY, options);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);

  for (int row = 1; row <= 25; ++row) {
    std::string expected(80, ' ');
    // This range is empty: no column is both at least 0 and at most -1. On rows without placed
    // text the colour test below therefore never reads c.placed, which may hold nothing.
    int first = 0, last = -1;
    if (c.placed && c.placed->row == row) {
      first = c.placed->column;
      // Ten characters at column 35 end at column 44, with 34 blanks before and 36 after, 80 in
      // all. The padding is worked out in columns, not bytes, so box characters fit too.
      last = first + Width(c.placed->utf8) - 1;
      expected = std::string(static_cast<std::size_t>(first - 1), ' ') + c.placed->utf8 +
                 std::string(static_cast<std::size_t>(80 - last), ' ');
    }
    EXPECT_EQ(term.RowText(row), expected) << "row " << row;
    for (int column = 1; column <= 80; ++column) {
      int colour = column >= first && column <= last ? c.placed->colour : 7;
      EXPECT_EQ(term.At(row, column).Attribute(), colour) << "row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(term.CursorRow(), c.cursor_row);
  EXPECT_EQ(term.CursorColumn(), c.cursor_column);
  EXPECT_TRUE(term.CursorVisible());
  EXPECT_EQ(term.Output(), c.output);
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
}

// Centred text starts at (80 - length) / 2, so 10 characters start at column 35. Text is cut after
// column 79: from column 10 that leaves 70 of the 75 digits. The clock is fixed at 14:07:09 on 5
// March 1992, hence "14:07" and "03-05-92" in the expanded texts.
TEST(VorPlacedTerminalTest, CellsColoursAndTheCursor) {
  // clang-format off
  const Case cases[] = {
      {"centred 10 characters", {"14", "5", "C", "0123456789"}, Placed{5, 35, "0123456789", 14}},
      {"cut at column 79", {"14", "5", "10", Digits(75)}, Placed{5, 10, Digits(70), 14}},
      {"row 0 is the cursor's row", {"14", "0", "C", "0123456789"},
       Placed{kStartRow, 35, "0123456789", 14}},
      {"codes expanded", {"30", "1", "1", "At", "hh:mm", "on", "mm-dd-yy"},
       Placed{1, 1, "At 14:07 on 03-05-92", 30}},
      {"box characters typed in UTF-8", {"31", "3", "3", "┌─┐"}, Placed{3, 3, "┌─┐", 31}},
      {"an escape character ends the text", {"14", "5", "10", "Hi\x1bthere"},
       Placed{5, 10, "Hi", 14}},
      {"7 10 80 leaves the cursor at column 80", {"7", "10", "80", "Hello"}, std::nullopt, 10, 80},
      {"7 10 20 leaves the cursor there", {"7", "10", "20"}, std::nullopt, 10, 20},
      {"127 25 80 accepted", {"127", "25", "80"}, std::nullopt, 25, 80},
      {"colour 0 to standard output", {"0", "0", "0", "Backup", "done", "mm-dd-yy"}, std::nullopt,
       kStartRow, kStartColumn, "Backup done 03-05-92\r\n"},
      {"two ordinary words print an empty line", {"Hello", "world"}, std::nullopt, kStartRow,
       kStartColumn, "\r\n"},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Each list has one number just outside its range: colour 128 or -1, row 26, column 81. The limits
// 127, 25 and 80 themselves are accepted in the test above. Such a number leads to the help and
// still to exit status 0.
TEST(VorPlacedTerminalTest, NumbersOutOfRangeShowTheHelpPages) {
  const std::vector<std::string> tails[] = {{"128", "5", "5", "Hi"},
                                            {"-1", "5", "5", "Hi"},
                                            {"14", "26", "5", "Hi"},
                                            {"14", "5", "81", "Hi"}};
  for (const std::vector<std::string>& tail : tails) {
    SCOPED_TRACE(tail[0] + " " + tail[1] + " " + tail[2]);
    PtyTerminal term;
    StartOptions options;
    options.arguments = tail;
    term.Start(VOR_BINARY, options);
    // The help waits at its first prompt, so the program has to be sent Escape before its exit can
    // be awaited.
    ASSERT_TRUE(term.WaitForText(25, kHelpPrompt)) << term.ScreenText();
    EXPECT_EQ(term.RowText(1).substr(0, 9), " Morvenix");
    EXPECT_NE(term.RowText(4).find("VOR - Chronotag"), std::string::npos);
    term.Press(Key::kEscape);
    ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), 0);
    EXPECT_EQ(term.CursorRow(), 23);
    EXPECT_TRUE(term.CursorVisible());
  }
}

// A placement never needs to know where the cursor is: the terminal's own
// saved cursor, carriage return and relative moves do it, so nothing is
// asked (no wait on a terminal that never answers, no report to leak), an
// unknown place is never taken for row 1, and the cursor ends where it was.
struct Unasked {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<Placed> placed;
  // These have no defaults, since the cursor starts at row 12, column 5 here and not at the
  // constants above.
  int end_row, end_column;
};

// Six placements on three kinds of terminal make 18 runs. The centred columns again follow (80 -
// length) / 2, rounded down: 39 for "x", 37 for "hello" and 40 for no text at all.
TEST(VorPlacedTerminalTest, PlacementsNeverAskWhereTheCursorIs) {
  const Unasked cases[] = {
      {"move only", {"7", "10", "20"}, std::nullopt, 10, 20},
      {"centred on a given row", {"14", "5", "C", "x"}, Placed{5, 39, "x", 14}, 12, 5},
      {"centred on the cursor's row",
       {"14", "0", "C", "hello"},
       Placed{12, 37, "hello", 14},
       12,
       5},
      {"centred move on the cursor's row", {"14", "0", "C"}, std::nullopt, 12, 40},
      {"given row and column", {"30", "5", "10", "hello"}, Placed{5, 10, "hello", 30}, 12, 5},
      {"colour only: the cursor's row",
       {"14", "0", "0", "hello"},
       Placed{12, 1, "hello", 14},
       12,
       5},
  };
  // A program that waited for an answer would never end on the silent terminal. In the background,
  // reading from the terminal would normally stop the process with SIGTTIN, so WaitForExit would
  // fail there too.
  struct Terminal {
    const char* name;
    bool background;
    bool answers;
  } terminals[] = {
      {"", false, true},
      {", terminal never answers", false, false},
      {", in the background", true, true},
  };
  for (const Terminal& t : terminals) {
    for (const Unasked& c : cases) {
      std::string name = std::string(c.name) + t.name;
      PtyTerminal term;
      // This text is a trap for a program that takes an unknown cursor position for row 1: it
      // would write over it, and the comparison of the first 21 characters below would fail.
      term.Fill(1, 1, "the shell's first row", 7);
      term.PlaceCursor(12, 5);
      term.Start(
          VOR_BINARY,
          {.arguments = c.arguments, .background = t.background, .answer_queries = t.answers});
      ASSERT_TRUE(term.WaitForExit()) << name << "\n" << term.ScreenText();
      EXPECT_EQ(term.ExitStatus(), 0) << name;
      // ESC [ 6 n is the standard request for a cursor position report. The search covers what was
      // sent, so a request is found even if its answer did no harm.
      EXPECT_EQ(term.SentBytes().find("\x1b[6n"), std::string::npos) << name;
      EXPECT_EQ(term.RowText(1).substr(0, 21), "the shell's first row") << name;
      if (c.placed) {
        // substr counts bytes and Width counts columns; the two agree here because the texts in
        // this table are plain ASCII.
        int width = Width(c.placed->utf8);
        EXPECT_EQ(term.RowText(c.placed->row).substr(c.placed->column - 1, width), c.placed->utf8)
            << name << "\n"
            << term.ScreenText();
        EXPECT_EQ(term.At(c.placed->row, c.placed->column).Attribute(), c.placed->colour) << name;
      }
      EXPECT_EQ(term.CursorRow(), c.end_row) << name;
      EXPECT_EQ(term.CursorColumn(), c.end_column) << name;
      EXPECT_TRUE(term.CursorVisible()) << name;
      EXPECT_TRUE(term.NormalPen()) << name;
      // An answer to a query that the program did not read would turn up here as if it had been
      // typed.
      EXPECT_EQ(term.UnreadInput(), "") << name;
    }
  }
}

}  // namespace
}  // namespace morvenix::tests
