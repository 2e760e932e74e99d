// SPDX-License-Identifier: MIT
// The screen on the console this test runs in, read back through the
// console API; skipped where there is none (a run without a terminal).
#include "services/windows/console_screen.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace morvenix {
namespace {

class ConsoleScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!screen_.is_open()) GTEST_SKIP() << "no console";
    GetConsoleScreenBufferInfo(screen_.handle(), &info_);
  }
  // The cell at logical row `row`, column `column` of the visible window.
  CHAR_INFO Cell(int row, int column, int origin) {
    CHAR_INFO cell{};
    SMALL_RECT region{static_cast<SHORT>(column - 1), static_cast<SHORT>(origin + row - 1),
                      static_cast<SHORT>(column - 1), static_cast<SHORT>(origin + row - 1)};
    ReadConsoleOutputW(screen_.handle(), &cell, COORD{1, 1}, COORD{0, 0}, &region);
    return cell;
  }
  int Top() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen_.handle(), &info);
    return info.srWindow.Top;
  }

  ConsoleScreen screen_;
  CONSOLE_SCREEN_BUFFER_INFO info_{};
};

TEST_F(ConsoleScreenTest, CellsTakeTheirGlyphsAndAttributesAndWrapAtColumn80) {
  screen_.Clear();
  const int top = Top();
  // Row 3, columns 79 and 80, then row 4 column 1.
  screen_.WriteCells(2 * 80 + 78, "\xC9\x01\xFE", 0x9E);
  EXPECT_EQ(Cell(3, 79, top).Char.UnicodeChar, L'\u2554');
  EXPECT_EQ(Cell(3, 79, top).Attributes, 0x9E);
  EXPECT_EQ(Cell(3, 80, top).Char.UnicodeChar, L'\u263A');
  EXPECT_EQ(Cell(4, 1, top).Char.UnicodeChar, L'\u25A0');
  EXPECT_EQ(Cell(4, 1, top).Attributes, 0x9E);
  EXPECT_EQ(Cell(4, 2, top).Attributes, 7);
}

TEST_F(ConsoleScreenTest, ClearingBlanksTheWindowAndHomesTheCursor) {
  screen_.WriteCells(0, "xyz", 0x4F);
  screen_.MoveCursor(5, 10);
  screen_.Clear();
  const int top = Top();
  EXPECT_EQ(Cell(1, 1, top).Char.UnicodeChar, L' ');
  EXPECT_EQ(Cell(1, 1, top).Attributes, 7);
  EXPECT_EQ(screen_.CursorRow(), 1);
  EXPECT_EQ(screen_.CursorColumn(), 1);
  EXPECT_GE(screen_.Rows(), 25);
}

TEST_F(ConsoleScreenTest, TheCursorIsReadFromTheConsole) {
  screen_.Clear();
  screen_.MoveCursor(7, 33);
  EXPECT_EQ(screen_.CursorRow(), 7);
  EXPECT_EQ(screen_.CursorColumn(), 33);
  // Row or column 0 keeps the cursor's own.
  screen_.MoveCursor(0, 5);
  EXPECT_EQ(screen_.CursorRow(), 7);
  EXPECT_EQ(screen_.CursorColumn(), 5);
  // A place beyond the console's buffer is not clamped onto another cell.
  screen_.MoveCursor(3, 30000);
  EXPECT_EQ(screen_.CursorRow(), 7);
  EXPECT_EQ(screen_.CursorColumn(), 5);
}

TEST_F(ConsoleScreenTest, PuttingBackGivesAVisibleCursor) {
  screen_.ShowCursor(false);
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(screen_.handle(), &cursor);
  EXPECT_FALSE(cursor.bVisible);
  screen_.PutBack();
  GetConsoleCursorInfo(screen_.handle(), &cursor);
  EXPECT_TRUE(cursor.bVisible);
}

}  // namespace
}  // namespace morvenix
