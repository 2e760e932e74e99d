// The screen on terminals of other sizes than the PC's 25 x 80: the common
// 80 x 24, shorter ones, and narrower ones.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/pty_terminal.h"

namespace morvenix::testing {
namespace {

// Printed text wraps where a narrower terminal's line ends, so that nothing
// is lost; the next line starts below the wrapped one.
TEST(NarrowTerminalTest, PrintedTextWrapsAtTheRealWidth) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i % 26);
  PtyTerminal term(25, 60);
  term.PlaceCursor(3, 1);
  term.Start(VOR_BINARY, {.arguments = {"/FILE", text}});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.RowText(3), text.substr(0, 60));
  EXPECT_EQ(term.RowText(4), text.substr(60) + std::string(20, ' '));
  EXPECT_EQ(term.CursorRow(), 5);
  EXPECT_EQ(term.CursorColumn(), 1);
}

}  // namespace
}  // namespace morvenix::testing
