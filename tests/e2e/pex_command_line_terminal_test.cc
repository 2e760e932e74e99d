// SPDX-License-Identifier: MIT
// pex's command line on a real terminal: a filter that leaves the terminal
// alone (no mode change, no drawing, no chirp), whose output to the terminal
// is its converted text and nothing else, and which reads typed lines from
// the terminal as cat does.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

std::string Row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST(PexCommandLineTerminalTest, ConvertsWithoutTouchingTheTerminal) {
  TempDir dir;
  dir.Write("in.txt",
            "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n\xe2\x95\x9a\xe2\x95\x90\xe2\x95\x9d\n");
  PtyTerminal term;
  term.Start(PEX_BINARY, {.arguments = {"in.txt", "out.txt"}, .directory = dir.path()});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(dir.Read("out.txt"), "+=+\n+=+\n");
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
  EXPECT_EQ(term.RowText(1), Row("")) << "no title, no drawing";
  EXPECT_EQ(term.Bells(), 0) << "no chirp";
}

TEST(PexCommandLineTerminalTest, ReadsTypedLinesAndWritesThemToTheTerminal) {
  PtyTerminal term;
  term.Start(PEX_BINARY, {.arguments = {"-"}});
  // The terminal stays in its line mode: it echoes the line, and Enter
  // hands it over; ASCII goes out at once, as cat passes it on.
  term.Type("plain\r");
  ASSERT_TRUE(term.WaitForText(2, "plain")) << term.ScreenText();
  // A character past ASCII waits for auto-detection's 64 KiB or the end of
  // the input (Ctrl-D).
  term.Type("\xe2\x95\x90\xe2\x95\x90 ok\r");
  ASSERT_TRUE(term.WaitForText(3, "\xe2\x95\x90\xe2\x95\x90 ok")) << term.ScreenText();
  term.Type("\x04");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.RowText(4).substr(0, 5), "== ok");
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
}

}  // namespace
}  // namespace morvenix::tests
