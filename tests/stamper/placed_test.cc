// SPDX-License-Identifier: MIT
#include "stamper/placed.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/maker.h"
#include "tests/stamper/stamper_run.h"

namespace morvenix {
namespace {

using tests::StamperRun;

// Digits only, so that no date or time code hides in them.
std::string Digits(std::size_t length) {
  std::string text;
  // Each digit marks its position, 12 characters giving 012345678901, so a text shifted by one
  // cell no longer matches.
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

struct Placed {
  int row, column;
  std::string text;
  int colour;
};

struct Case {
  std::string name;
  std::string tail;
  std::optional<Placed> placed;  // the only cells that change
  std::string output;            // what reaches standard output
  // The default stands for a cursor that didn't move: writing a text to cells leaves it where it
  // was. Cases that move it give their own place.
  int cursor_row = kStartRow;    // where the command leaves the cursor
  int cursor_column = kStartColumn;

  static constexpr int kStartRow = 12;
  static constexpr int kStartColumn = 7;
};

// The cursor starts at row 12, column 7, where the shell left it. Standard
// output is redirected so that the screen shows the cell writes alone.
void Check(const Case& c) {
  // Names the case in each failure. A failed ASSERT below leaves Check but not the loop that calls
  // it, so the remaining cases still run.
  SCOPED_TRACE(c.name);
  StamperRun run(c.tail);
  run.console.set_redirected(true);
  run.console.Locate(Case::kStartRow, Case::kStartColumn);
  EXPECT_EQ(run.Run(PlaceText), 0);

  // Goes over all 2000 cells and not just the placed ones, so that a stray write anywhere on the
  // screen fails too.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      char character = ' ';
      int colour = 7;
      if (c.placed && row == c.placed->row && column >= c.placed->column &&
          column < c.placed->column + static_cast<int>(c.placed->text.size())) {
        character = c.placed->text[static_cast<std::size_t>(column - c.placed->column)];
        colour = c.placed->colour;
      }
      ASSERT_EQ(run.console.At(row, column).character, character)
          << "row " << row << ", column " << column;
      ASSERT_EQ(run.console.At(row, column).attribute, colour)
          << "row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(run.console.output(), c.output);
  EXPECT_EQ(run.console.CursorRow(), c.cursor_row);
  EXPECT_EQ(run.console.CursorColumn(), c.cursor_column);
  EXPECT_TRUE(run.console.cursor_visible());
}

TEST(PlaceTextTest, PlacesInColourAtRowAndColumn) {
  // The expanded codes show the run's clock, 27 February 1992 at 09:05. XY at column 79 keeps its
  // X alone, because a text must end before column 80.
  const Case cases[] = {
      {"given place", "14 5 10 Hi", Placed{5, 10, "Hi", 14}, ""},
      {"trailing blanks stay in the text", "14 5 10 Hi  ", Placed{5, 10, "Hi  ", 14}, ""},
      {"blanks between the words", "14  5   10   Hi there", Placed{5, 10, "Hi there", 14}, ""},
      {"codes expanded", "30 5 1 At hh:mm on mm-dd-yy", Placed{5, 1, "At 09:05 on 02-27-92", 30},
       ""},
      {"colour 0 is black on black", "0 5 5 Hi", Placed{5, 5, "Hi", 0}, ""},
      {"a word that is no number reads as colour 0", "/X 5 5 Hi", Placed{5, 5, "Hi", 0}, ""},
      {"highest colour, last row", "127 25 79 XY", Placed{25, 79, "X", 127}, ""},
      {"an escape character ends the text", "14 5 10 Hi\x1bthere", Placed{5, 10, "Hi", 14}, ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST(PlaceTextTest, CentresWithCapitalC) {
  // The expected columns follow (80 - length) / 2 rounded toward zero: 10 gives 35, 11 gives 34,
  // 78 gives 1, and 79 to 81 give 0. Length 82 would give -1, which is out of range, so longer
  // texts count as 81. Column 0 then sends the text to column 1 of the cursor's row, or to
  // standard output when the colour is 0 as well.
  const Case cases[] = {
      {"10 characters from column 35", "14 5 C " + Digits(10), Placed{5, 35, Digits(10), 14}, ""},
      {"11 characters from column 34", "14 5 C " + Digits(11), Placed{5, 34, Digits(11), 14}, ""},
      {"lower-case c", "14 5 c " + Digits(10), Placed{5, 35, Digits(10), 14}, ""},
      {"length after the codes", "14 5 C mm-dd-yyyy", Placed{5, 35, "02-27-1992", 14}, ""},
      {"row 0 is the cursor's row", "14 0 C " + Digits(10), Placed{12, 35, Digits(10), 14}, ""},
      {"78 characters from column 1", "14 5 C " + Digits(78), Placed{5, 1, Digits(78), 14}, ""},
      // Column 0: the cursor's row from column 1, whatever the row given.
      {"79 characters", "14 5 C " + Digits(79), Placed{12, 1, Digits(79), 14}, ""},
      {"80 characters", "14 5 C " + Digits(80), Placed{12, 1, Digits(80), 14}, ""},
      {"81 characters cut to 80", "14 5 C " + Digits(81), Placed{12, 1, Digits(80), 14}, ""},
      {"82 characters as if 81", "14 5 C " + Digits(82), Placed{12, 1, Digits(80), 14}, ""},
      {"300 characters as if 81", "14 1 C " + Digits(300), Placed{12, 1, Digits(80), 14}, ""},
      {"long text in colour 0 printed", "0 5 C " + Digits(100), std::nullopt, Digits(80) + "\r\n"},
      {"a longer word is no C", "14 5 CX " + Digits(10), Placed{12, 1, Digits(10), 14}, ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST(PlaceTextTest, CutsBeforeColumn80AndWritesRowZeroOnTheCursorsRow) {
  // A text keeps at most 80 minus the column characters: column 10 leaves 70, filling cells 10 to
  // 79, and column 80 leaves none. With a number for the column, row 0 moves the text to column 1
  // of the cursor's row, yet the cut still uses the column given. When a place is given but
  // nothing is left to write, the cursor goes there instead.
  const Case cases[] = {
      {"75 characters at column 10 end at 79", "14 5 10 " + Digits(75),
       Placed{5, 10, Digits(70), 14}, ""},
      {"row 0 still cut by the column", "14 0 10 " + Digits(75), Placed{12, 1, Digits(70), 14}, ""},
      {"column 0 keeps 80", "14 5 0 " + Digits(90), Placed{12, 1, Digits(80), 14}, ""},
      {"column 80 cuts to nothing: the cursor goes there", "7 10 80 Hello", std::nullopt, "", 10,
       80},
      {"no text: the cursor goes there", "7 10 20", std::nullopt, "", 10, 20},
      {"text ending at once at an escape", "14 5 10 \x1bHi", std::nullopt, "", 5, 10},
      {"highest numbers accepted", "127 25 80", std::nullopt, "", 25, 80},
      {"colour alone writes nothing", "14", std::nullopt, ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST(PlaceTextTest, ColourZeroWithoutAPlaceGoesToStandardOutput) {
  // Words that are no numbers read as 0, so "Hello world" asks for colour 0 without a place, and
  // with no further word the text is empty and just the line end is printed. With a full place, as
  // in "0 5 5 Hi", colour 0 is written to the cells instead.
  const Case cases[] = {
      {"codes expanded", "0 0 0 Backup done mm-dd-yy", std::nullopt, "Backup done 02-27-92\r\n"},
      {"row given, column 0", "0 5 0 Hi", std::nullopt, "Hi\r\n"},
      {"two ordinary words print an empty line", "Hello world", std::nullopt, "\r\n"},
      {"the text up to an escape", "0 0 0 Hi\x1b there", std::nullopt, "Hi\r\n"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(PlaceTextTest, NumbersOutOfRangeShowTheHelpPages) {
  // Accepted are 0 to 127 for the colour, 0 to 25 for the row and 0 to 80 for the column; the
  // first six tails step just past each end. 65541 is 65536 + 5 and would pass as colour 5 if the
  // number were cut to 16 bits.
  const char* tails[] = {"128 5 5 Hi", "-1 5 5 Hi",  "14 26 5 Hi",   "14 -1 5 Hi",  "14 5 81 Hi",
                         "14 5 -1 Hi", "200 1 1 Hi", "70000 1 1 Hi", "65541 5 5 Hi"};
  for (const char* tail : tails) {
    StamperRun run(tail);
    run.console.Locate(12, 7);
    EXPECT_EQ(run.Run(PlaceText), 0) << tail;
    // The pages end at the first prompt, the keyboard having nothing to give.
    std::string row1 = run.console.RowText(1);
    EXPECT_EQ(row1.substr(0, 9), " Morvenix") << tail;
    EXPECT_EQ(run.console.At(1, 1).attribute, 30) << tail;
    EXPECT_NE(run.console.RowText(4).find("VOR - Chronotag"), std::string::npos) << tail;
    EXPECT_EQ(run.console.output().find("Hi"), std::string::npos) << tail;
    EXPECT_EQ(run.console.CursorRow(), 23) << tail;
    EXPECT_TRUE(run.console.cursor_visible()) << tail;
  }
}

TEST(PlaceTextTest, SetsTheWorkingText) {
  StamperRun run("14 5 10 Done at hh:mm  \x1b rest");
  run.console.set_redirected(true);
  EXPECT_EQ(run.Run(PlaceText), 0);
  // The working text is left with its codes expanded and cut before the escape character, and the
  // two blanks in front of that character are kept.
  EXPECT_EQ(run.stamper.working, "Done at 09:05  ");
}

}  // namespace
}  // namespace morvenix
