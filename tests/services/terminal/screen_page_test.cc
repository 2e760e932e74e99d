// SPDX-License-Identifier: MIT
#include "services/terminal/screen_page.h"

#include <gtest/gtest.h>

#include <string>

namespace morvenix {
namespace {

// Checks a page of 25 rows by 80 columns that is filled by printing at a cursor or by writing
// cells directly, and that gives out its rows as text. Offsets count from 0 while rows and columns
// count from 1. The order of writes and takes matters: a row already given out does not come
// again, even when it changes later. The cursor's row goes out last and without a line end.
TEST(ScreenPageTest, GivesOutEachRowOnceWithThePromptLast) {
  ScreenPage page;
  page.Clear();
  page.Print(" Title\r\n\r\n");
  page.Put(2 * 80 + 4, "cell", 0x1E);  // row 3, column 5
  page.MoveTo(5, 1);
  page.Print("Answer: ");
  EXPECT_EQ(page.TakeUnshownRows(true), " Title\r\n\r\n    cell\r\n\r\nAnswer: ");
  EXPECT_EQ(page.TakeUnshownRows(true), "") << "once";
  page.Put(0, "X", 7);
  EXPECT_EQ(page.TakeUnshownRows(true), "") << "a row given out is not given again";
  page.Put(24 * 80, "\xc4 end", 0x70);
  std::string blank_rows;
  for (int row = 6; row < 25; ++row) blank_rows += "\r\n";
  EXPECT_EQ(page.TakeUnshownRows(true), blank_rows + "\u2500 end\r\n");
  EXPECT_EQ(page.At(25, 1).attribute, 0x70);
}

TEST(ScreenPageTest, PrintingWrapsAfterColumn80AndScrollsAtTheBottom) {
  ScreenPage page;
  page.Clear();
  page.MoveTo(25, 79);
  page.Print("abc");
  EXPECT_EQ(page.At(24, 79).byte, 'a') << "scrolled up by the wrap";
  EXPECT_EQ(page.At(24, 80).byte, 'b');
  EXPECT_EQ(page.At(25, 1).byte, 'c');
  EXPECT_EQ(page.cursor_row(), 25);
  EXPECT_EQ(page.cursor_column(), 2);
  EXPECT_EQ(page.lowest_row(), 25);
}

TEST(ScreenPageTest, CellsOutsideThePageAreLeftOut) {
  ScreenPage page;
  page.Clear();
  // This offset is row 25, column 79, so x and y fit and z falls off the page.
  page.Put(25 * 80 - 2, "xyz", 7);
  page.Put(-1, "ab", 7);
  EXPECT_EQ(page.At(25, 79).byte, 'x');
  EXPECT_EQ(page.At(25, 80).byte, 'y');
  EXPECT_EQ(page.At(1, 1).byte, 'b');
  page.MoveTo(3, 78);
  page.PutOnCursorRow(78, "pqrs", 0x4F);
  EXPECT_EQ(page.At(3, 80).byte, 'r');
  EXPECT_EQ(page.At(4, 1).byte, ' ') << "cut at the row's end";
  EXPECT_EQ(page.At(3, 79).attribute, 0x4F);
}

}  // namespace
}  // namespace morvenix
