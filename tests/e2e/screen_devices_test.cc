// SPDX-License-Identifier: MIT
// Which devices a run finds: a terminal that is not the controlling one, a
// terminal that understands no control sequences, and no terminal at all.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/pty_terminal.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

// With no terminal anywhere (a script, cron, CI) nobody hears the chirp of a
// conversion: the sound library is never loaded (the dynamic loader's own
// log shows every library it opens) and the run does not wait for the tune
// (no sleep call is made).
TEST(NoTerminalTest, ConversionMakesNoSound) {
  TempDir dir;
  dir.Write("empty.txt", "");
  RunOptions options;
  options.directory = dir.path();
  options.input = "empty.txt\nempty.asc\n\n";
  options.environment = {"LD_DEBUG=libs"};
  RunResult result = RunBinary(PEX_BINARY, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.Read("empty.asc"), "");
  EXPECT_EQ(result.errors.find("libasound"), std::string::npos) << result.errors;
}

struct DumbRun {
  const char* name;
  std::string environment;  // TERM=dumb, or TERM alone to remove it
  const char* binary;
  std::vector<std::string> arguments;
  std::string keys;     // typed once the program runs, to end it
  const char* printed;  // text that must still come through, or null
};

// A terminal that understands no control sequences (an editor's shell
// buffer) gets none at all, whatever the program draws; what it prints still
// comes through.
TEST(DumbTerminalTest, NoControlSequenceAtAll) {
  const DumbRun runs[] = {
      {"placed, dumb", "TERM=dumb", VOR_BINARY, {"14", "5", "10", "hello"}, "", nullptr},
      {"centred, unset", "TERM", VOR_BINARY, {"14", "0", "C", "hello"}, "", nullptr},
      {"move only, dumb", "TERM=dumb", VOR_BINARY, {"7", "10", "20"}, "", nullptr},
      {"printed line, dumb", "TERM=dumb", VOR_BINARY, {"/FILE", "hello"}, "", "hello\r"},
      {"help pages, unset", "TERM", VOR_BINARY, {}, "\x1b", nullptr},
      {"chart, dumb", "TERM=dumb", COLORS_BINARY, {}, "x", "Press any key"},
  };
  for (const DumbRun& run : runs) {
    PtyTerminal term;
    term.Start(run.binary, {.arguments = run.arguments, .environment = {run.environment}});
    if (!run.keys.empty()) {
      // Waits for the program to take its mode, so that the keys are not
      // echoed by the tty itself.
      term.WaitUntil([&] { return !SameMode(term.ModeNow(), term.ModeBefore()); });
      term.Type(run.keys);
    }
    ASSERT_TRUE(term.WaitForExit()) << run.name << "\n" << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), 0) << run.name;
    std::string sent = term.SentBytes();
    EXPECT_EQ(sent.find('\x1b'), std::string::npos) << run.name << ": " << sent;
    if (run.printed) {
      EXPECT_NE(sent.find(run.printed), std::string::npos) << run.name << ": " << sent;
    }
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << run.name;
  }
}

// Started by setsid from a terminal, a program has no controlling terminal
// but still has its descriptors on one: that terminal is its screen.
TEST(NoControllingTerminalTest, TerminalOnStandardOutputIsTheScreen) {
  PtyTerminal term;
  term.PlaceCursor(12, 3);
  term.Start("/usr/bin/setsid", {.arguments = {"-w", VOR_BINARY, "14", "5", "10", "hello"}});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.RowText(5).substr(9, 5), "hello") << term.ScreenText();
  EXPECT_EQ(term.At(5, 10).Attribute(), 14);
  EXPECT_EQ(term.CursorRow(), 12);
  EXPECT_EQ(term.CursorColumn(), 3);
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
}

struct BackgroundRun {
  const char* name;
  const char* binary;
  const char* shown;  // text on the screen once the program waits for a key
  const char* ends;   // the key that then ends it
};

// A program started with "&" that waits for keys draws nothing while in the
// background: it stops (SIGTTOU) as a job that needs the terminal, the
// terminal as the shell left it, and stops again when continued there. After
// `fg` it draws its screen and takes its keys.
TEST(BackgroundStopTest, DrawsNothingUntilInTheForeground) {
  const BackgroundRun runs[] = {
      {"help pages", VOR_BINARY, "Press <SpaceBar>", "\x1b"},
      {"chart", COLORS_BINARY, "Press any key", "q"},
      {"dialogue", PEX_BINARY, " File to Convert [or /T]: ", "\r"},
  };
  for (const BackgroundRun& run : runs) {
    TempDir dir;
    PtyTerminal term;
    term.Start(run.binary, {.directory = dir.path(), .background = true});
    ASSERT_TRUE(term.WaitUntil([&] { return term.Stopped(); })) << run.name;
    EXPECT_EQ(term.SentBytes(), "") << run.name;
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeNow())) << run.name;
    // Continued while still in the background: stopped again, still silent.
    term.Signal(SIGCONT);
    ASSERT_TRUE(term.WaitUntil([&] { return term.Stopped(); })) << run.name;
    EXPECT_EQ(term.SentBytes(), "") << run.name;

    term.Foreground();
    ASSERT_TRUE(term.WaitForScreenText(run.shown))
        << run.name << ", status " << term.ExitStatus() << "\n"
        << term.ScreenText();
    term.Type(run.ends);
    ASSERT_TRUE(term.WaitForExit()) << run.name << "\n" << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), 0) << run.name;
    EXPECT_TRUE(term.CursorVisible()) << run.name;
    EXPECT_TRUE(term.NormalPen()) << run.name;
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << run.name;
  }
}

}  // namespace
}  // namespace morvenix::tests
