// SPDX-License-Identifier: MIT
// The signal and closed-input matrix: every wait of every program (a help
// page, the colour chart, each pex prompt, the overwrite question, the table
// screen) against each signal that ends or suspends a program, and against
// the end of its standard input. Each row must leave the terminal as it found
// it (tty mode, a visible cursor, the normal colour), end with the status due
// (128 + the signal, or 0), never hang and overwrite nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/harness/pty_terminal.h"
#include "tests/harness/terminal_put_back.h"
#include "tests/support/count.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

constexpr const char* kAskInput = " File to Convert [or /T]: ";
constexpr const char* kAskOutput = " File to Save to: ";

// Types `keys`, then waits until the screen shows `shown` at least `times`
// times (nothing to wait for when `shown` is empty).
struct Step {
  std::string keys;
  std::string shown;
  int times = 1;
};

struct Wait {
  const char* name;
  const char* binary;
  std::vector<Step> reach;   // from the start to the wait
  std::vector<Step> finish;  // from the wait to the end, by its harmless keys
  std::string input;         // standard input that comes to the wait and ends there
  std::string answer;        // the harmless answer at the wait, spelled out
  // Shows that the wait came: text in standard output when it is redirected,
  // and text left on the screen at the end.
  std::string printed;
  std::string left_on_screen;
};

void PrintTo(const Wait& wait, std::ostream* out) { *out << wait.name; }

const Wait kWaits[] = {
    {.name = "HelpPage",
     .binary = VOR_BINARY,
     .reach = {{"", "<ESC> to quit"}},
     .finish = {{"\x1b", ""}},
     .input = "",
     .answer = "\x1b",
     .printed = " & Front Door log entries.",
     .left_on_screen = " & Front Door log entries."},
    {.name = "ColourChart",
     .binary = COLORS_BINARY,
     .reach = {{"", "Press any key"}},
     .finish = {{"k", ""}},
     .input = "",
     .answer = "k",
     .printed = "Press any key",
     .left_on_screen = "Press any key"},
    {.name = "InputPrompt",
     .binary = PEX_BINARY,
     .reach = {{"", kAskInput}},
     .finish = {{"\r", ""}},
     .input = "",
     .answer = "\n",
     .printed = kAskInput,
     .left_on_screen = kAskInput},
    {.name = "OutputPrompt",
     .binary = PEX_BINARY,
     .reach = {{"", kAskInput}, {"in.txt\r", kAskOutput}},
     .finish = {{"\r", ""}},
     .input = "in.txt\n",
     .answer = "\n",
     .printed = kAskOutput,
     .left_on_screen = kAskOutput},
    {.name = "OverwriteQuestion",
     .binary = PEX_BINARY,
     .reach = {{"", kAskInput}, {"in.txt\r", kAskOutput}, {"out.txt\r", "already exists"}},
     .finish = {{"T", kAskOutput, 2}, {"\r", ""}},
     .input = "in.txt\nout.txt\n",
     .answer = "T",
     .printed = "already exists",
     .left_on_screen = "already exists"},
    // Leaving the table clears the screen for the title.
    {.name = "TableScreen",
     .binary = PEX_BINARY,
     .reach = {{"", kAskInput}, {"/t\r", " Press <SpaceBar> "}},
     .finish = {{" ", kAskInput}, {"\r", ""}},
     .input = "/T\n",
     .answer = " ",
     .printed = " Press <SpaceBar> ",
     .left_on_screen = kAskInput},
};

::testing::AssertionResult Take(PtyTerminal& term, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    term.Type(step.keys);
    if (step.shown.empty()) continue;
    if (!term.WaitUntil(
            [&] { return Count(term.ScreenText(), step.shown) >= step.times || term.Exited(); }) ||
        Count(term.ScreenText(), step.shown) < step.times) {
      return ::testing::AssertionFailure()
             << "\"" << step.shown << "\" not shown " << step.times << " time(s):\n"
             << term.ScreenText();
    }
  }
  return ::testing::AssertionSuccess();
}

// Every row starts from the same files; none of them may change.
void LayOut(const TempDir& dir) {
  dir.Write("in.txt", "a");
  dir.Write("out.txt", "old");
}

void ExpectUnchanged(const TempDir& dir) {
  std::vector<std::pair<std::string, std::string>> files = {{"in.txt", "a"}, {"out.txt", "old"}};
  EXPECT_EQ(dir.Snapshot(), files);
}

// ---------------------------------------------------------------------------
// Signals

struct Interruption {
  const char* name;
  int signal_number;  // SIGTSTP is followed by SIGCONT once the program stops
};

void PrintTo(const Interruption& interruption, std::ostream* out) { *out << interruption.name; }

const Interruption kInterruptions[] = {
    {"Sigint", SIGINT},
    {"Sigterm", SIGTERM},
    {"Sighup", SIGHUP},
    {"Sigquit", SIGQUIT},
    {"SigtstpThenSigcont", SIGTSTP},
};

class SignalMatrixTest : public ::testing::TestWithParam<std::tuple<Interruption, Wait>> {};

TEST_P(SignalMatrixTest, TerminalPutBack) {
  // References rather than a structured binding, which clang before 16
  // cannot capture in the lambdas below.
  const Interruption& interruption = std::get<0>(GetParam());
  const Wait& wait = std::get<1>(GetParam());
  TempDir dir;
  LayOut(dir);
  PtyTerminal term;
  term.Start(wait.binary, {.directory = dir.path()});
  ASSERT_TRUE(Take(term, wait.reach));
  // Every wait, a line's as well, reads keys one at a time without echo.
  ASSERT_TRUE(term.WaitUntil([&] { return (term.ModeNow().c_lflag & (ICANON | ECHO)) == 0; }))
      << DescribeMode(term.ModeNow());
  termios waiting = term.ModeNow();
  bool cursor_shown = term.CursorVisible();

  term.Signal(interruption.signal_number);
  if (interruption.signal_number == SIGTSTP) {
    ASSERT_TRUE(term.WaitUntil([&] {
      return term.Stopped() && term.CursorVisible() && SameMode(term.ModeNow(), term.ModeBefore());
    })) << "stopped: "
        << term.Stopped() << ", mode " << DescribeMode(term.ModeNow());
    EXPECT_TRUE(term.NormalPen());
    term.Signal(SIGCONT);
    ASSERT_TRUE(term.WaitUntil([&] {
      return !term.Stopped() && term.CursorVisible() == cursor_shown &&
             SameMode(term.ModeNow(), waiting);
    })) << "the wait's mode is not back: "
        << DescribeMode(term.ModeNow());
    ASSERT_TRUE(Take(term, wait.finish));
    ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), 0);
  } else {
    ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), 128 + interruption.signal_number);
  }
  ExpectTerminalPutBack(term);
  ExpectUnchanged(dir);
}

std::string SignalRowName(const ::testing::TestParamInfo<std::tuple<Interruption, Wait>>& row) {
  return std::string(std::get<0>(row.param).name) + "At" + std::get<1>(row.param).name;
}

INSTANTIATE_TEST_SUITE_P(Rows, SignalMatrixTest,
                         ::testing::Combine(::testing::ValuesIn(kInterruptions),
                                            ::testing::ValuesIn(kWaits)),
                         SignalRowName);

// ---------------------------------------------------------------------------
// The end of standard input

enum class InputEnd {
  kEnds,             // a pipe that ends right before the wait, no terminal
  kClosed,           // no standard input at all, no terminal
  kEndsOnATerminal,  // a file that ends before the wait; the screen a terminal
};

struct EndRow {
  std::string name;
  Wait wait;
  InputEnd end;
};

void PrintTo(const EndRow& row, std::ostream* out) { *out << row.name; }

std::vector<EndRow> EndRows() {
  std::vector<EndRow> rows;
  for (const Wait& wait : kWaits) {
    rows.push_back({std::string("InputEndsAt") + wait.name, wait, InputEnd::kEnds});
    // Only a program's first wait comes without any input.
    if (wait.input.empty()) {
      rows.push_back({std::string("InputClosedAt") + wait.name, wait, InputEnd::kClosed});
    }
    rows.push_back(
        {std::string("InputEndsOnATerminalAt") + wait.name, wait, InputEnd::kEndsOnATerminal});
  }
  return rows;
}

class ClosedInputMatrixTest : public ::testing::TestWithParam<EndRow> {};

// A run without a terminal; the input closed, or these bytes and their end.
RunResult RunWithoutTerminal(const Wait& wait, const TempDir& dir, bool closed,
                             const std::string& input) {
  RunOptions options;
  options.directory = dir.path();
  options.close_input = closed;
  options.input = input;
  options.new_session = true;
  options.timeout_seconds = 10;
  return RunBinary(wait.binary, options);
}

// The harmless answer is what the end of input gives: the run is the same as
// one where it was typed.
TEST_P(ClosedInputMatrixTest, HarmlessAnswerAndNoHang) {
  const EndRow& row = GetParam();
  TempDir dir, answered_dir;
  LayOut(dir);
  LayOut(answered_dir);
  if (row.end != InputEnd::kEndsOnATerminal) {
    RunResult ended =
        RunWithoutTerminal(row.wait, dir, row.end == InputEnd::kClosed, row.wait.input);
    RunResult answered =
        RunWithoutTerminal(row.wait, answered_dir, false, row.wait.input + row.wait.answer);
    EXPECT_FALSE(ended.timed_out);
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.errors, "");
    EXPECT_NE(ended.output.find(row.wait.printed), std::string::npos) << ended.output;
    EXPECT_EQ(ended.output, answered.output);
    EXPECT_FALSE(answered.timed_out);
    EXPECT_EQ(answered.status, 0);
  } else {
    TempDir scratch;
    scratch.Write("ended", row.wait.input);
    scratch.Write("answered", row.wait.input + row.wait.answer);
    PtyTerminal ended, answered;
    ended.Start(row.wait.binary, {.directory = dir.path(), .input_file = scratch.File("ended")});
    answered.Start(row.wait.binary,
                   {.directory = answered_dir.path(), .input_file = scratch.File("answered")});
    ASSERT_TRUE(ended.WaitForExit()) << ended.ScreenText();
    ASSERT_TRUE(answered.WaitForExit()) << answered.ScreenText();
    EXPECT_EQ(ended.ExitStatus(), 0);
    EXPECT_NE(ended.ScreenText().find(row.wait.left_on_screen), std::string::npos)
        << ended.ScreenText();
    EXPECT_EQ(ended.ScreenText(), answered.ScreenText());
    EXPECT_EQ(answered.ExitStatus(), 0);
    ExpectTerminalPutBack(ended);
  }
  ExpectUnchanged(dir);
}

std::string EndRowName(const ::testing::TestParamInfo<EndRow>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Rows, ClosedInputMatrixTest, ::testing::ValuesIn(EndRows()), EndRowName);

}  // namespace
}  // namespace morvenix::tests
