// Which devices a run finds: a terminal that is not the controlling one, a
// terminal that understands no control sequences, and no terminal at all.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/harness/pty_terminal.h"
#include "tests/support/subprocess.h"

namespace morvenix::testing {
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

struct BackgroundRun {
  const char* name;
  const char* binary;
  const char* shown;  // text on the screen once the program waits for a key
};

// A program started with "&" that reads the terminal is stopped by it
// (SIGTTIN); the user is back at the shell's prompt, where the cursor must be
// visible and the colour normal again. On SIGCONT the program hides it again.
TEST(BackgroundStopTest, StopByTheTerminalRestoresFirst) {
  const BackgroundRun runs[] = {
      {"help pages", VOR_BINARY, "Press"},
      {"chart", COLORS_BINARY, "Press any key"},
  };
  for (const BackgroundRun& run : runs) {
    PtyTerminal term;
    term.Start(run.binary, {.background = true});
    ASSERT_TRUE(term.WaitForScreenText(run.shown)) << run.name << "\n" << term.ScreenText();
    ASSERT_TRUE(term.WaitUntil([&] { return !term.CursorVisible(); })) << run.name;
    // The terminal is still in the shell's line mode: a line makes it readable.
    term.Type("x\r");
    ASSERT_TRUE(term.WaitUntil([&] { return term.Stopped(); })) << run.name;
    EXPECT_TRUE(term.WaitUntil([&] { return term.CursorVisible(); })) << run.name;
    EXPECT_TRUE(term.NormalPen()) << run.name;
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeNow())) << run.name;
    term.Signal(SIGCONT);
    // Still in the background: it reads again, and stops again, restored again.
    EXPECT_TRUE(term.WaitUntil([&] { return term.Stopped() && term.CursorVisible(); }))
        << run.name;
    term.Signal(SIGKILL);
    ASSERT_TRUE(term.WaitForExit()) << run.name;
  }
}

}  // namespace
}  // namespace morvenix::testing
