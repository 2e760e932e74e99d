// SPDX-License-Identifier: MIT
#include "library/cursor.h"

#include <gtest/gtest.h>

#include "library/constants.h"
#include "library/inc.h"
#include "services/testing/memory_console.h"

namespace morvenix {
namespace {

// True is -1, with every bit set, so a bitwise NOT turns it into False and back; a true value of 1
// would not have this property.
TEST(ConstantsTest, Values) {
  EXPECT_EQ(True, -1);
  EXPECT_EQ(False, 0);
  EXPECT_EQ(EscChar.size(), 1u);
  EXPECT_EQ(CharCode(EscChar), 27);
  EXPECT_EQ(CharCode(BackChar), BackCode);
  EXPECT_EQ(CharCode(FfChar), FfCode);
  EXPECT_TRUE(EmptyText.empty());
  EXPECT_EQ(SemicolonText, ";");
}

TEST(SavedCursorTest, RestoresTheLastSavedPlace) {
  MemoryConsole console;
  SavedCursor cursor(console);
  console.Locate(3, 3);
  cursor.RestoreCursor();  // nothing saved yet: stays
  EXPECT_EQ(console.CursorRow(), 3);

  console.Locate(2, 2);
  // The place saved here is overwritten by the second save, so the restore must give row 7, column
  // 12 and not row 2, column 2.
  cursor.SaveCursor();
  console.Locate(7, 12);
  cursor.SaveCursor();
  // Hidden after the save, so the last check shows that restoring moves the cursor without making
  // it visible again.
  console.HideCursor();
  console.PutText("x", 20, 40, 14);
  console.Locate(1, 1);
  cursor.RestoreCursor();
  EXPECT_EQ(console.CursorRow(), 7);
  EXPECT_EQ(console.CursorColumn(), 12);
  EXPECT_FALSE(console.cursor_visible());
}

TEST(SavedCursorTest, OnAndOffDoNotMove) {
  MemoryConsole console;
  console.Locate(4, 9);
  CursorOff(console);
  EXPECT_FALSE(console.cursor_visible());
  CursorOn(console);
  EXPECT_TRUE(console.cursor_visible());
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(console.CursorColumn(), 9);
}

TEST(IncTest, WrapsWithoutReport) {
  Integer i = 5;
  Inc(i);
  EXPECT_EQ(i, 6);
  i = 32767;
  Inc(i);
  EXPECT_EQ(i, -32768);
  LongInteger l = 65535;
  IncLong(l);
  EXPECT_EQ(l, 65536);
  l = 2147483647;
  IncLong(l);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
  // cannot be written as one negated int literal.
  EXPECT_EQ(l, -2147483647 - 1);
}

}  // namespace
}  // namespace morvenix
