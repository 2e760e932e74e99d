// SPDX-License-Identifier: MIT
// The colour chart on a real terminal: what it draws, in which colours, and
// what a redirected standard output receives.
#include "tests/e2e/colors_chart.h"

#include <gtest/gtest.h>

#include "tests/harness/pty_terminal.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

constexpr const char* kPromptStart = "Press any key";

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

struct Display {
  const char* name;
  std::vector<std::string> environment;
  bool monochrome;
  bool colourless = false;  // the terminfo entry gives no colours at all
};

// The colour numbers among the SGR sequences in `bytes` (30 to 49, 90 to
// 107), which a terminal without colours must never get.
std::vector<int> ColourNumbers(const std::string& bytes) {
  std::vector<int> found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 2)) {
    std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || bytes[end] != 'm') continue;
    std::string params = bytes.substr(at + 2, end - at - 2);
    for (std::size_t p = 0; p < params.size();) {
      std::size_t semi = params.find(';', p);
      if (semi == std::string::npos) semi = params.size();
      if (semi > p) {
        int n = std::stoi(params.substr(p, semi - p));
        if ((n >= 30 && n <= 49) || (n >= 90 && n <= 107)) found.push_back(n);
      }
      p = semi + 1;
    }
  }
  return found;
}

// A terminal with TERM dumb or unset gets no drawing at all
// (screen_devices_test.cc).
const Display kDisplays[] = {
    {"xterm-256color", {}, false},
    {"24-bit colour", {"COLORTERM=truecolor"}, false},
    {"terminfo without colours", {"TERM=xterm-mono"}, true, true},
    {"vt100", {"TERM=vt100"}, true, true},
};

TEST(ColorsChartTest, DrawsTheChartOnEveryDisplay) {
  for (const Display& display : kDisplays) {
    SCOPED_TRACE(display.name);
    PtyTerminal term;
    // Left over from the shell: the chart clears it away.
    term.Fill(10, 30, "left over from the shell", 0x4F);
    term.PlaceCursor(20, 5);
    term.Start(COLORS_BINARY, {.environment = display.environment});
    ASSERT_TRUE(term.WaitForText(23, kPromptStart)) << term.ScreenText();

    for (int row : {1, 2, 3, 4, 5, 6, 10, 14, 21, 22, 23}) {
      EXPECT_EQ(term.RowText(row), chart::ChartRow(row, true)) << "row " << row;
    }
    if (display.colourless) {
      EXPECT_EQ(ColourNumbers(term.SentBytes()), std::vector<int>{});
      EXPECT_EQ(term.At(6, 15).Attribute(), 7) << "the terminal's own colours";
    } else {
      std::vector<std::string> differences = ChartCellDifferences(term, display.monochrome);
      EXPECT_TRUE(differences.empty()) << Joined(differences);
      EXPECT_NE(ColourNumbers(term.SentBytes()), std::vector<int>{});
    }
    // Labels, headings and the prompt are printed text, in the normal colour.
    for (int column : {1, 14}) EXPECT_EQ(term.At(6, column).Attribute(), 7);
    EXPECT_EQ(term.At(4, 16).Attribute(), 7);
    EXPECT_EQ(term.At(23, 10).Attribute(), 7);
    EXPECT_EQ(term.At(10, 22).Attribute(), 7) << "the column between two cells";
    EXPECT_FALSE(term.CursorVisible()) << "hidden while the chart waits";

    term.Type("q");
    ASSERT_TRUE(term.WaitForExit());
    EXPECT_EQ(term.ExitStatus(), 0);
    EXPECT_TRUE(term.CursorVisible());
    EXPECT_EQ(term.CursorRow(), 24);
    EXPECT_EQ(term.CursorColumn(), 1);
    EXPECT_TRUE(term.NormalPen());
    EXPECT_FALSE(term.AlternateScreenUsed());
    // The chart stays on the screen after the end.
    EXPECT_EQ(term.RowText(10), chart::ChartRow(10, true));
  }
}

TEST(ColorsChartTest, ShowsEveryAttributeInItsPcColours) {
  PtyTerminal term;
  term.Start(COLORS_BINARY);
  ASSERT_TRUE(term.WaitForText(23, kPromptStart)) << term.ScreenText();
  struct Case {
    const char* name;
    int row, column;
    int foreground, background;
  } cases[] = {
      {"red on green", 10, 33, 4, 2},
      {"brown on black", 12, 19, 6, 0},
      {"grey on black", 14, 18, 8, 0},
      {"yellow on blue", 20, 27, 14, 1},
      {"bright white on light grey", 21, 75, 15, 7},
  };
  for (const Case& c : cases) {
    ScreenCell cell = term.At(c.row, c.column);
    EXPECT_EQ(cell.foreground, c.foreground) << c.name;
    EXPECT_EQ(cell.background, c.background) << c.name;
    EXPECT_FALSE(cell.blink) << c.name;
  }
  term.Type(" ");
  ASSERT_TRUE(term.WaitForExit());
}

TEST(ColorsChartTest, RedirectedOutputGetsTheTextWhileTheCellsReachTheScreen) {
  TempDir dir;
  PtyTerminal term;
  term.Start(COLORS_BINARY, {.output_file = dir.File("chart.txt")});
  // The corrected "0" comes after every other cell but the "8" (which keeps
  // the cell's own colour here); the text is all in the file before the wait
  // for a key begins.
  ASSERT_TRUE(term.WaitUntil([&] {
    ScreenCell zero = term.At(6, 19);
    return zero.character == U'0' && zero.Attribute() == 7 && term.Output() == chart::ChartOutput();
  })) << term.ScreenText()
      << term.Output();
  EXPECT_FALSE(term.Exited()) << "it waits for a key";

  for (int row : {1, 2, 4, 6, 14, 21, 23}) {
    EXPECT_EQ(term.RowText(row), chart::ChartRow(row, false)) << "row " << row;
  }
  std::vector<std::string> differences = ChartCellDifferences(term, false);
  EXPECT_TRUE(differences.empty()) << Joined(differences);

  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.Output(), chart::ChartOutput());
  EXPECT_TRUE(term.CursorVisible());
}

TEST(ColorsChartTest, RunsToItsEndWithoutATerminal) {
  // No controlling terminal and no standard input, as under cron.
  RunOptions options;
  options.close_input = true;
  options.new_session = true;
  options.timeout_seconds = 10;
  RunResult result = RunBinary(COLORS_BINARY, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, chart::ChartOutput());
  EXPECT_EQ(result.errors, "");

  // Keys from a pipe end the wait as keys.
  options.close_input = false;
  options.input = "k";
  result = RunBinary(COLORS_BINARY, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, chart::ChartOutput());
}

}  // namespace
}  // namespace morvenix::tests
