// SPDX-License-Identifier: MIT
// What the programs take from the terminal's keyboard queue on a real
// terminal: keys typed ahead that a program does not use stay for the shell,
// cursor reports that come late never turn into keys, and a standard input
// that is a terminal but not the controlling one still reads keys one at a
// time, without echo, with Ctrl-C ending the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/harness/pty_terminal.h"
#include "tests/support/count.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

using std::chrono::milliseconds;

// What a user typed during `sleep 1` before the program, in the shell's line
// mode, which turns Enter into LF.
constexpr const char* kTypedAhead = "echo typed\r";
constexpr const char* kLeftForShell = "echo typed\n";

TEST(TerminalTypeAheadTest, KeysTheProgramDoesNotReadStayForTheShell) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"placed on the cursor's row", {"14", "5", "C", "x"}},
      {"placed at the cursor", {"14", "0", "C", "x"}},
      {"cursor move only", {"7", "10", "20"}},
      {"printed line", {"/FILE", "x"}},
  };
  for (const Case& c : cases) {
    PtyTerminal term;
    term.PlaceCursor(12, 1);
    term.Start(VOR_BINARY, {.arguments = c.arguments, .typed_ahead = kTypedAhead});
    ASSERT_TRUE(term.WaitForExit()) << c.name << "\n" << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), 0) << c.name;
    EXPECT_EQ(term.UnreadInput(), kLeftForShell) << c.name;
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << c.name;
  }
}

// Keys typed while a printing run is still busy (its output held up by a
// slow reader, as in `vor /FILE ... | (sleep 2; wc -c)`) reach the shell as
// typed, Enter as a line end: a run that reads no key leaves the mode alone.
TEST(TerminalTypeAheadTest, KeysTypedWhilePrintingKeepTheShellsLineMode) {
  const std::string text(100000, 'x');
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"printed line", {"/FILE", text}},
      {"RA log line", {"/RA", "+", text}},
      {"FD log line", {"/FD", "}", text}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string fifo = dir.File("reader");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading first, so that the program's open does not wait; it
    // then waits in its writes, a pipe's worth short of its end.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    PtyTerminal term;
    term.Start(VOR_BINARY, {.arguments = c.arguments, .output_file = fifo});
    int held = 0;
    ASSERT_TRUE(term.WaitUntil([&] {
      return ioctl(reader, FIONREAD, &held) == 0 && held >= fcntl(reader, F_GETPIPE_SZ);
    })) << c.name;
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeNow()))
        << c.name << ": " << DescribeMode(term.ModeNow());
    term.Type("yes\r");
    std::string read_back;
    ASSERT_TRUE(term.WaitUntil([&] {
      char buffer[65536];
      ssize_t n;
      while ((n = read(reader, buffer, sizeof buffer)) > 0) {
        read_back.append(buffer, static_cast<std::size_t>(n));
      }
      return term.Exited();
    })) << c.name;
    close(reader);
    EXPECT_EQ(term.ExitStatus(), 0) << c.name;
    EXPECT_GT(read_back.size(), text.size()) << c.name;
    EXPECT_EQ(term.UnreadInput(), "yes\n") << c.name;
  }
}

TEST(TerminalTypeAheadTest, TheConverterLeavesTheLinesAfterItsLastAnswer) {
  TempDir dir;
  PtyTerminal term;
  // The empty answer ends the dialogue; the next line is the shell's.
  term.Start(PEX_BINARY, {.directory = dir.path(), .typed_ahead = std::string("\r") + kTypedAhead});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.UnreadInput(), kLeftForShell);
}

TEST(TerminalTypeAheadTest, ACursorReportFromASlowLinkIsTakenNotTyped) {
  PtyTerminal term;
  term.DelayCursorReports(milliseconds(300));
  term.PlaceCursor(12, 1);
  term.Start(VOR_BINARY, {.arguments = {"14", "0", "C", "hello"}});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_NE(term.RowText(12).find("hello"), std::string::npos) << term.ScreenText();
  EXPECT_EQ(term.UnreadInput(), "") << "the report was left for the shell";
}

TEST(TerminalTypeAheadTest, ALateCursorReportNeverEntersAName) {
  // Later than any wait for it: the report arrives while the first name is typed.
  TempDir dir;
  PtyTerminal term;
  term.DelayCursorReports(milliseconds(1500));
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
  ASSERT_TRUE(term.WaitUntil([&] { return !term.AnswersHeld(); }));
  term.Type("box.txt\r");
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
  term.Type("out\r");
  ASSERT_TRUE(term.WaitForScreenText(" > Input File (box.txt) cannot be found.  Try again."))
      << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.UnreadInput(), "");
}

TEST(TerminalTypeAheadTest, ATerminalThatNeverAnswersIsAskedOnce) {
  PtyTerminal term;
  term.NeverAnswerCursorQuery();
  term.PlaceCursor(12, 1);
  term.Start(VOR_BINARY, {.arguments = {"14", "0", "C", "hello"}});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_LE(Count(term.SentBytes(), "\x1b[6n"), 1);
  EXPECT_EQ(term.UnreadInput(), "");
}

// `setsid -w vor`: standard input is the terminal, which is not the program's
// controlling terminal.
TEST(TerminalTypeAheadTest, AnotherSessionsTerminalStillReadsKeysWithoutEcho) {
  PtyTerminal term;
  term.Start(VOR_BINARY, {.own_session = true});
  ASSERT_TRUE(term.WaitUntil([&] { return (term.ModeNow().c_lflag & (ICANON | ECHO)) == 0; }))
      << DescribeMode(term.ModeNow());
  // Escape without Enter ends the help pages.
  term.Press(Key::kEscape);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
  EXPECT_EQ(term.UnreadInput(), "");
}

TEST(TerminalTypeAheadTest, CtrlCEndsAProgramInAnotherSession) {
  PtyTerminal term;
  term.Start(VOR_BINARY, {.own_session = true});
  ASSERT_TRUE(term.WaitUntil([&] { return (term.ModeNow().c_lflag & (ICANON | ECHO)) == 0; }))
      << DescribeMode(term.ModeNow());
  term.Type("\x03");
  ASSERT_TRUE(term.WaitForExit()) << "still running, eating the shell's input";
  EXPECT_EQ(term.ExitStatus(), 128 + SIGINT);
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
  // What is typed after it is the shell's.
  term.Type("ls\r");
  EXPECT_EQ(term.UnreadInput(), "ls\n");
}

}  // namespace
}  // namespace morvenix::tests
