// SPDX-License-Identifier: MIT
// Terminals as people have them: wider than 80 columns, behind a slow link
// that delays the terminal's answers and splits keys, in a locale that is not
// UTF-8. Printing never asks where the cursor is, so that keys typed
// meanwhile stay for the shell; a cursor report nobody asked for never
// becomes typed text; a key split by the link stays one key.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/pty_terminal.h"
#include "tests/support/count.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

using std::chrono::milliseconds;

constexpr const char* kQuery = "\x1b[6n";

// Typed bytes as the shell will read them, whether the program's mode (Enter
// as CR) or the shell's (Enter as LF) was in force when they came.
std::string AsShellReads(std::string bytes) {
  std::replace(bytes.begin(), bytes.end(), '\r', '\n');
  return bytes;
}

struct TextCommand {
  const char* name;
  std::vector<std::string> arguments;
};

// vor's commands that print, as scripts use them.
const TextCommand kTextCommands[] = {
    {"/FILE", {"/FILE", "x"}},
    {"/RA", {"/RA", "}", "started"}},
    {"/FD", {"/FD", "}", "started"}},
    {"/FD DATE", {"/FD", "DATE", "2"}},
    {"/REN", {"/REN", "old.log", "new.log"}},
    {"placed in colour 0", {"0", "0", "0", "text"}},
};

TEST(WideTerminalTest, PrintingNeverAsksAndKeysTypedMeanwhileStayForTheShell) {
  for (bool piped_input : {false, true}) {
    for (const TextCommand& c : kTextCommands) {
      SCOPED_TRACE(std::string(c.name) + (piped_input ? ", input a pipe" : ""));
      TempDir dir;
      dir.Write("old.log", "log\r\n");
      dir.Write("empty", "");
      PtyTerminal term(43, 132);
      // Behind a 40 ms link, typed 60 ms after the start: a query's answer
      // would come after the keys, which would be read and lost.
      term.DelayLink(milliseconds(40));
      term.DelayCursorReports(milliseconds(400));
      term.Start(VOR_BINARY, {.arguments = c.arguments,
                              .directory = dir.path(),
                              .input_file = piped_input ? dir.File("empty") : ""});
      std::this_thread::sleep_for(milliseconds(60));
      term.Type("echo TYPED\r");
      ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
      EXPECT_EQ(term.ExitStatus(), 0);
      EXPECT_EQ(term.SentBytes().find(kQuery), std::string::npos);
      EXPECT_EQ(AsShellReads(term.UnreadInput()), "echo TYPED\n");
    }
  }
}

// A line longer than 80 columns stays one row of a wider terminal, as the
// terminal wraps it; a still longer one wraps at the terminal's own width.
TEST(WideTerminalTest, PrintedTextWrapsAtTheTerminalsWidth) {
  const std::string text = std::string(100, 'a') + std::string(50, 'b');
  PtyTerminal term(43, 132);
  term.PlaceCursor(5, 1);
  term.Start(VOR_BINARY, {.arguments = {"/FILE", text}});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.RowText(5), std::string(100, 'a') + std::string(32, 'b'));
  EXPECT_EQ(term.RowText(6).substr(0, 19), std::string(18, 'b') + " ");
  EXPECT_EQ(term.CursorRow(), 7);
  EXPECT_EQ(term.CursorColumn(), 1);
  EXPECT_EQ(term.SentBytes().find(kQuery), std::string::npos);
}

// The converter with its answers from a pipe on a wide terminal: nothing
// asked, so no answer can come after the end for the shell to read.
TEST(WideTerminalTest, PipedAnswersLeaveNoLateReportForTheShell) {
  TempDir dir;
  dir.Write("answers", "missing.txt\nout.txt\n\n");
  PtyTerminal term(43, 132);
  term.DelayCursorReports(milliseconds(1500));
  term.Start(PEX_BINARY, {.directory = dir.path(), .input_file = dir.File("answers")});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.SentBytes().find(kQuery), std::string::npos);
  EXPECT_FALSE(term.AnswersHeld());
  EXPECT_EQ(term.UnreadInput(), "");
}

// A report that arrives when nobody asked (an earlier program's late
// answer) is recognised among the keys and dropped: it is never typed text.
TEST(SlowLinkTest, AReportNobodyAskedForIsDroppedNotTyped) {
  TempDir dir;
  PtyTerminal term;
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
  term.Type("ab\x1b[12;40Rc\r");
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
  term.Type("out\r");
  ASSERT_TRUE(term.WaitForScreenText(" > Input File (abc) cannot be found.  Try again."))
      << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.Bells(), 0);
}

// The link delivers Escape apart from the rest of an arrow key, well within
// the quarter of a second a lone Escape waits: still one key, so the answer
// is edited rather than given "[D".
TEST(SlowLinkTest, ASplitArrowKeyStaysOneKey) {
  TempDir dir;
  PtyTerminal term;
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
  term.Type("ab");
  term.TypeSplit(KeyBytes(Key::kLeft), 1, milliseconds(60));
  term.TypeSplit(KeyBytes(Key::kLeft), 2, milliseconds(60));
  term.Type("X\r");
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
  term.Type("out\r");
  ASSERT_TRUE(term.WaitForScreenText(" > Input File (Xab) cannot be found.  Try again."))
      << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
}

// On the help pages a split Down arrow is no Escape: the pages stay.
TEST(SlowLinkTest, ASplitKeyDoesNotEndTheHelpPages) {
  PtyTerminal term;
  term.Start(VOR_BINARY);
  ASSERT_TRUE(term.WaitForScreenText("<ESC> to quit")) << term.ScreenText();
  std::string page = term.ScreenText();
  term.TypeSplit(KeyBytes(Key::kDown), 1, milliseconds(60));
  EXPECT_FALSE(term.WaitForExit(milliseconds(500))) << "ended as if Escape was pressed";
  EXPECT_EQ(term.ScreenText(), page);
  term.Press(Key::kEscape);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
}

// Ctrl-Z or Ctrl-C typed while the terminal's answer to a cursor position
// query is on its way back (the resize just asked it): the stop or the end
// waits for the answer, which the program takes, rather than leaving it in
// the queue for the shell to read as typed text (";13R" at its prompt).
// After fg the line, two rows at the new width, is drawn once below the
// shell's lines, which stay.
TEST(SlowLinkTest, AStopOrAnEndWhileAnAnswerIsOnItsWayLeavesNoReportForTheShell) {
  const std::string prompt = " File to Convert [or /T]: ";
  const std::string answer = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
  struct Case {
    const char* name;
    int signal_number;
  };
  for (const Case& c : {Case{"Ctrl-Z", SIGTSTP}, Case{"Ctrl-C", SIGINT}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PtyTerminal term;
    // Well behind the signal, within the second that an answer is waited for.
    term.DelayCursorReports(milliseconds(700));
    term.Start(PEX_BINARY, {.directory = dir.path()});
    ASSERT_TRUE(term.WaitForScreenText(prompt)) << term.ScreenText();
    term.Type(answer);
    ASSERT_TRUE(term.WaitForScreenText(prompt + answer)) << term.ScreenText();
    ASSERT_TRUE(term.WaitUntil([&] { return !term.AnswersHeld(); }));
    int asked = Count(term.SentBytes(), kQuery);
    term.Resize(25, 40);
    ASSERT_TRUE(term.WaitUntil([&] { return Count(term.SentBytes(), kQuery) > asked; }))
        << "the resize asked nothing";
    term.Signal(c.signal_number);
    if (c.signal_number == SIGTSTP) {
      ASSERT_TRUE(term.WaitUntil([&] { return term.Stopped(); })) << term.ScreenText();
      ASSERT_TRUE(term.WaitUntil([&] { return !term.AnswersHeld(); }));
      EXPECT_EQ(term.UnreadInput(), "");
      term.Feed("\r\n[1]+  Stopped                 pex\r\n$ fg\r\npex\r\n");
      term.Foreground();
      auto redrawn = [&] {
        for (int row = 1; row + 2 <= term.rows(); ++row) {
          if (term.RowText(row).rfind("pex ", 0) == 0 &&
              term.RowText(row + 1).rfind(prompt + answer.substr(0, 14), 0) == 0 &&
              term.RowText(row + 2).rfind(answer.substr(14) + " ", 0) == 0) {
            return true;
          }
        }
        return false;
      };
      ASSERT_TRUE(term.WaitUntil(redrawn)) << term.ScreenText();
      EXPECT_EQ(Count(term.ScreenText(), prompt), 2) << term.ScreenText();
      EXPECT_EQ(Count(term.ScreenText(), "$ fg"), 1) << term.ScreenText();
      term.Type("\x15\r");
    }
    ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), c.signal_number == SIGTSTP ? 0 : 128 + SIGINT);
    // An answer still on its way at the end would reach the shell.
    EXPECT_FALSE(term.AnswersHeld());
    EXPECT_EQ(term.UnreadInput(), "");
  }
}

// In the C locale typed UTF-8 is decoded as the arguments are: é is one
// character, which Backspace takes back whole.
TEST(LocaleTest, TypedUtf8IsDecodedWhateverTheLocale) {
  TempDir dir;
  dir.Write("\xc3\xa9t\xc3\xa9.txt", "\xc9\xcd\xbb\r\n");
  PtyTerminal term;
  term.Start(PEX_BINARY, {.environment = {"LANG=C", "LC_ALL=C"}, .directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
  term.Type("\xc3\xa9\xc3\xa9");
  term.Press(Key::kBackspace);
  term.Type("t\xc3\xa9.txt");
  ASSERT_TRUE(term.WaitForScreenText(": ?t?.txt")) << term.ScreenText();
  term.Type("\r");
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
  term.Type("out\r");
  ASSERT_TRUE(term.WaitUntil([&] {
    return Count(term.ScreenText(), " File to Convert [or /T]: ") >= 2;
  })) << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(dir.Read("out"), "+=+\r\n");
}

}  // namespace
}  // namespace morvenix::tests
