// SPDX-License-Identifier: MIT
// How the colour chart's wait ends on a real terminal: by a key, by a signal,
// around a suspend, and what it costs while it waits.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "tests/e2e/colors_chart.h"
#include "tests/harness/pty_terminal.h"
#include "tests/harness/terminal_put_back.h"

namespace morvenix::tests {
namespace {

constexpr const char* kPromptStart = "Press any key";

// Starts the chart and waits until it waits for its key.
void StartChart(PtyTerminal& term) {
  term.Start(COLORS_BINARY);
  ASSERT_TRUE(term.WaitForText(23, kPromptStart)) << term.ScreenText();
  // The last cell is drawn before the prompt is printed; the wait follows.
  ASSERT_FALSE(term.CursorVisible());
}

TEST(ColorsEndingTest, AnyKeyEndsItAndLeavesNothingForTheShell) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"letter", "x"},
      {"F1", KeyBytes(Key::kF1)},
      {"F12", KeyBytes(Key::kF12)},
      {"lone Escape", KeyBytes(Key::kEscape)},
      {"cursor up", KeyBytes(Key::kUp)},
      {"Linux console F1", "\x1b[[A"},
      {"Alt-X", "\x1bx"},
      {"UTF-8 character", "\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal term;
    StartChart(term);
    term.Type(c.bytes);
    ASSERT_TRUE(term.WaitForExit());
    EXPECT_EQ(term.ExitStatus(), 0);
    EXPECT_EQ(term.UnreadInput(), "");
    ExpectTerminalPutBack(term);
    EXPECT_EQ(term.RowText(6), chart::ChartRow(6, true)) << "no echo over the chart";
  }
}

TEST(ColorsEndingTest, KeySequenceSplitAcrossReadsIsOneKey) {
  // A slow link may deliver a sequence in pieces; within the pause it is
  // still one key, taken whole.
  PtyTerminal term;
  StartChart(term);
  term.TypeSlowly(KeyBytes(Key::kF5), std::chrono::milliseconds(5));
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.UnreadInput(), "");
}

TEST(ColorsEndingTest, KeysTypedBeforeTheWaitAreKept) {
  PtyTerminal term;
  term.Start(COLORS_BINARY);
  term.Type("z");
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.RowText(23), chart::ChartRow(23, true));
  ExpectTerminalPutBack(term);
}

TEST(ColorsEndingTest, SignalsEndItWithTheTerminalPutBack) {
  struct Case {
    const char* name;
    int signal_number;
    bool typed;  // as the signal key on the terminal rather than by kill
  } cases[] = {
      {"Ctrl-C", SIGINT, true},  {"SIGINT", SIGINT, false},  {"SIGTERM", SIGTERM, false},
      {"SIGHUP", SIGHUP, false}, {"Ctrl-\\", SIGQUIT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal term;
    StartChart(term);
    if (c.typed) {
      term.Type(c.signal_number == SIGINT ? "\x03" : "\x1c");
    } else {
      term.Signal(c.signal_number);
    }
    ASSERT_TRUE(term.WaitForExit());
    EXPECT_EQ(term.ExitStatus(), 128 + c.signal_number);
    ExpectTerminalPutBack(term);
    EXPECT_EQ(term.RowText(10), chart::ChartRow(10, true)) << "the chart stays";
  }
}

TEST(ColorsEndingTest, SuspendPutsTheTerminalBackAndContinuePutsTheChartsModeAgain) {
  PtyTerminal term;
  StartChart(term);
  termios waiting = term.ModeNow();
  EXPECT_FALSE(waiting.c_lflag & (ICANON | ECHO)) << DescribeMode(waiting);

  term.Type("\x1a");  // Ctrl-Z
  // The cursor shows once what was written before the stop has come through.
  ASSERT_TRUE(term.WaitUntil([&] { return term.Stopped() && term.CursorVisible(); }));
  EXPECT_TRUE(SameMode(term.ModeNow(), term.ModeBefore())) << DescribeMode(term.ModeNow());
  EXPECT_TRUE(term.NormalPen());

  term.Signal(SIGCONT);
  ASSERT_TRUE(term.WaitUntil([&] { return !term.Stopped() && !term.CursorVisible(); }));
  ASSERT_TRUE(term.WaitUntil([&] { return SameMode(term.ModeNow(), waiting); }))
      << DescribeMode(term.ModeNow());

  term.Type("k");
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.UnreadInput(), "");
  ExpectTerminalPutBack(term);
}

TEST(ColorsEndingTest, WaitingTakesWellUnderOnePercentOfACore) {
  PtyTerminal term;
  StartChart(term);
  // The chart may still be finishing its last writes when its prompt shows
  // (on a busy machine, for some milliseconds): measure from when its CPU
  // time stops growing, or after two seconds, when a spinning wait would
  // still be spinning.
  double before = term.CpuSeconds();
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double now = term.CpuSeconds();
    if (now == before) break;
    before = now;
  }
  auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  double after = term.CpuSeconds();
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_GE(before, 0);
  // A tenth of one per cent; a loop that polls without blocking takes a
  // whole core.
  EXPECT_LT((after - before) / elapsed, 0.001)
      << (after - before) << " s of CPU in " << elapsed << " s";
  term.Type("k");
  ASSERT_TRUE(term.WaitForExit());
}

}  // namespace
}  // namespace morvenix::tests
