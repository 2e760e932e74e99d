// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "services/keys.h"
#include "services/program.h"
#include "services/testing/memory_console.h"

namespace morvenix {
namespace {

// Checks the console through MemoryConsole, where a test can read back the cells, cursor and
// output bytes and type keys in advance. PutText sets cells and attributes and leaves cursor and
// output alone. The Print calls add to the output and, unless it is redirected, also show the text
// at the cursor. The output column is counted apart from the cursor, and RunProgram yields the
// status that EndProgram ends with.
TEST(PutTextTest, IndexRuleWrapsAndClips) {
  struct Shown {
    int row, column;
    char character;
  };
  // The cases fit one running index, (row - 1) * 80 + column - 1, where only 0 to 1999 is on the
  // screen. Row 2, column 0 is 79, the last cell of row 1, and row 1, column 0 is -1, so only the
  // second character shows.
  struct Case {
    const char* name;
    std::string text;
    int row, column;
    std::vector<Shown> shown;
  } cases[] = {
      {"wraps into the next row", "abc", 1, 79, {{1, 79, 'a'}, {1, 80, 'b'}, {2, 1, 'c'}}},
      {"row 26 is off the screen", "x", 26, 1, {}},
      {"column 0 is column 80 of the row above", "x", 2, 0, {{1, 80, 'x'}}},
      {"before the first cell", "ab", 1, 0, {{1, 1, 'b'}}},
      {"runs off the last cell", "abc", 25, 79, {{25, 79, 'a'}, {25, 80, 'b'}}},
      {"far off", "a", -30000, 5, {}},
  };
  for (const Case& c : cases) {
    MemoryConsole console;
    console.Locate(3, 4);
    console.PutText(c.text, c.row, c.column, 30);
    // Every cell with attribute 30 is gathered, so a character written to a wrong place is noticed
    // as well as a missing one.
    std::vector<std::pair<int, int>> coloured;
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        if (console.At(r, col).attribute == 30) coloured.emplace_back(r, col);
      }
    }
    ASSERT_EQ(coloured.size(), c.shown.size()) << c.name;
    for (const Shown& s : c.shown) {
      EXPECT_EQ(console.At(s.row, s.column).character, s.character) << c.name;
      EXPECT_EQ(console.At(s.row, s.column).attribute, 30) << c.name;
    }
    EXPECT_EQ(console.CursorRow(), 3) << c.name;
    EXPECT_EQ(console.CursorColumn(), 4) << c.name;
    EXPECT_EQ(console.output(), "") << c.name;
  }
}

TEST(PutTextTest, KeepsAttributeLowByteAndRedirectionMakesNoDifference) {
  MemoryConsole console;
  console.set_redirected(true);
  // 256 + 14 has 14 in its low byte, and that is what the cell keeps.
  console.PutText("A", 1, 1, 256 + 14);
  EXPECT_EQ(console.At(1, 1).character, 'A');
  EXPECT_EQ(console.At(1, 1).attribute, 14);
  EXPECT_EQ(console.output(), "");
}

TEST(StandardOutputTest, ColumnCountAndTabStops) {
  MemoryConsole console;
  console.PrintText(" ");
  console.PrintText("Colors");
  EXPECT_EQ(console.OutputColumn(), 7);
  // Seven characters are out, so three spaces bring the count to 10 and the next character lands
  // in column 11. The later tab to 5 is already passed and writes nothing.
  console.PrintTab(11);
  EXPECT_EQ(console.output(), " Colors   ");
  console.PrintTab(5);
  EXPECT_EQ(console.output(), " Colors   ");
  console.PrintLine("");
  EXPECT_EQ(console.OutputColumn(), 0);
  EXPECT_EQ(console.output(), " Colors   \r\n");
  // Each number is followed by a space, so "0 " and "-5 " bring the column to 5.
  console.PrintNumber(0);
  console.PrintNumber(-5);
  EXPECT_EQ(console.output(), " Colors   \r\n0 -5 ");
  // Moving the cursor does not move the column count.
  console.Locate(10, 10);
  console.ClearScreen();
  EXPECT_EQ(console.OutputColumn(), 5);
}

TEST(StandardOutputTest, TeletypeKeepsAttributesWrapsAndScrolls) {
  MemoryConsole console;
  // This gives the cell an attribute of its own, to show that printing over it changes only the
  // character.
  console.PutText("#", 1, 2, 30);
  console.Locate(1, 1);
  console.PrintText("ab");
  EXPECT_EQ(console.At(1, 2).character, 'b');
  EXPECT_EQ(console.At(1, 2).attribute, 30);
  EXPECT_EQ(console.CursorColumn(), 3);

  // Printing in the last column of row 24 carries on in row 25, and the line end there then
  // scrolls everything up by one.
  console.Locate(24, 80);
  console.PrintText("xy");
  EXPECT_EQ(console.At(24, 80).character, 'x');
  EXPECT_EQ(console.At(25, 1).character, 'y');
  console.PrintLine("");
  // Down from row 25 scrolls: row 1's text is gone, row 25 is blank.
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(console.At(24, 1).character, 'y');
  EXPECT_EQ(console.RowText(25), std::string(80, ' '));
  EXPECT_EQ(console.At(1, 2).character, ' ');
}

TEST(StandardOutputTest, RedirectedBytesAreNotShown) {
  MemoryConsole console;
  console.set_redirected(true);
  console.PrintLine("hi");
  EXPECT_EQ(console.output(), "hi\r\n");
  EXPECT_EQ(console.At(1, 1).character, ' ');
  EXPECT_EQ(console.CursorRow(), 1);
}

TEST(StandardOutputTest, FailedWriteLeavesColumnAndEndsWith74) {
  MemoryConsole console;
  console.PrintText("abc");
  // From here on writes fail: "de" must not be counted, and the program ends with 74 although it
  // asked for 0.
  console.FailOutput();
  console.PrintText("de");
  EXPECT_EQ(console.OutputColumn(), 3);
  EXPECT_TRUE(console.OutputFailed());
  EXPECT_EQ(RunProgram([&] { console.EndProgram(0); }), 74);
  EXPECT_NE(console.errors().find("standard output"), std::string::npos);
}

TEST(CursorTest, LocateWithOptionalArguments) {
  MemoryConsole console;
  console.Locate(5, 6);
  // An argument left empty keeps its value, here the row.
  console.Locate(std::nullopt, 9);
  EXPECT_EQ(console.CursorRow(), 5);
  EXPECT_EQ(console.CursorColumn(), 9);
  console.Locate(std::nullopt, std::nullopt, 0);
  EXPECT_FALSE(console.cursor_visible());
  EXPECT_EQ(console.CursorRow(), 5);
  // Only 0 and 1 change the cursor's visibility; 2 leaves it hidden.
  console.Locate(std::nullopt, std::nullopt, 2);
  EXPECT_FALSE(console.cursor_visible());
  console.Locate(std::nullopt, std::nullopt, 1);
  EXPECT_TRUE(console.cursor_visible());
  console.HideCursor();
  console.ClearScreen();
  EXPECT_FALSE(console.cursor_visible());
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(KeyboardTest, PollKeyTakesEachKeyOnce) {
  MemoryConsole console;
  EXPECT_EQ(console.PollKey(), 0);
  console.Type({keys::kF1});
  // F1 arrives as a negative number, while 0 means that no key is waiting.
  EXPECT_EQ(console.PollKey(), -59);
  EXPECT_EQ(console.PollKey(), 0);
  EXPECT_FALSE(console.WaitForKey());
}

TEST(KeyboardTest, LineInputTakes127AndDropsTheRest) {
  MemoryConsole console;
  console.set_redirected(true);
  std::string long_line(130, 'x');
  // Three of the 130 characters are over the limit. They must be dropped and not turn up in the
  // next line.
  console.Type(long_line + "\r" + "next\r");
  console.PrintText("prompt: ");
  EXPECT_EQ(console.ReadLine(), std::string(127, 'x'));
  EXPECT_EQ(console.OutputColumn(), 0);
  EXPECT_EQ(console.ReadLine(), "next");
  EXPECT_EQ(console.ReadLine(), "");
  // Each of the three reads ends the line in the output, even the last, which found no input. The
  // typed text itself does not appear there.
  EXPECT_EQ(console.output(), "prompt: \r\n\r\n\r\n");
}

TEST(EndProgramTest, StatusIsTheLowEightBits) {
  MemoryConsole console;
  struct Case {
    int given;
    int status;
  } cases[] = {{2, 2}, {258, 2}, {300, 44}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RunProgram([&] { console.EndProgram(c.given); }), c.status) << c.given;
  }
  EXPECT_EQ(RunProgram([&] { console.EndProgram(); }), 0);
}

}  // namespace
}  // namespace morvenix
