// SPDX-License-Identifier: MIT
// The line editor on a terminal that reflows its lines when its width
// changes (tmux, as desktop terminals): after each resize the prompt and the
// line are drawn again from the prompt's start as the terminal now lays them
// out, so that the prompt stands once and a widening joins what a narrowing
// split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/tmux_session.h"
#include "tests/support/count.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

constexpr char kPrompt[] = " File to Convert [or /T]: ";
// 46 characters: at 80 columns the line ends at column 72; at 40 and 25 it
// takes two and three rows.
constexpr char kAnswer[] = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";

// Whether one of the lines, as the program wrote them, ends with `text`.
bool LineEndsWith(const std::string& lines, const std::string& text) {
  for (std::size_t at = lines.find(text); at != std::string::npos; at = lines.find(text, at + 1)) {
    std::size_t end = lines.find_first_not_of(' ', at + text.size());
    if (end == std::string::npos || lines[end] == '\n') return true;
  }
  return false;
}

// After a resize: a key typed and taken back, so that the program's redraw
// for the new size (told before the key) has been made before the rows are
// read.
void Settle(TmuxSession& tmux) {
  const std::string line = std::string(kPrompt) + kAnswer;
  tmux.Type("K");
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return LineEndsWith(tmux.Lines(), line + "K"); }))
      << tmux.Lines();
  tmux.Press("BSpace");
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return LineEndsWith(tmux.Lines(), line); }))
      << tmux.Lines();
}

TEST(TerminalReflowTest, ThePromptStandsOnceAndAWideningJoinsItToTheAnswer) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
  TempDir dir;
  TmuxSession tmux(24, 80, PEX_BINARY, dir.path());
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    return tmux.Screen().find(" File to Convert [or /T]:") != std::string::npos;
  })) << tmux.Screen();
  tmux.Type(kAnswer);
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    return LineEndsWith(tmux.Lines(), std::string(kPrompt) + kAnswer);
  })) << tmux.Screen();

  struct Step {
    int rows, columns;
  };
  for (Step step : {Step{12, 40}, Step{12, 25}, Step{12, 60}}) {
    SCOPED_TRACE(std::to_string(step.columns) + " columns");
    tmux.Resize(step.rows, step.columns);
    Settle(tmux);
    std::string lines = tmux.Lines();
    // Once in all the terminal holds, its history included: no stale row.
    EXPECT_EQ(Count(lines, " File to"), 1) << lines;
    // The lines end where the program ended them: the prompt and the answer
    // are one line, however the terminal wraps it.
    EXPECT_TRUE(LineEndsWith(lines, std::string(kPrompt) + kAnswer)) << lines;
  }
  // At 60 columns the prompt and the first 34 characters of the answer
  // fill a row; the rest follows on the next.
  std::vector<std::string> rows = tmux.Rows();
  std::size_t at = 0;
  while (at < rows.size() && rows[at].find(" File to") == std::string::npos) ++at;
  ASSERT_LT(at + 1, rows.size()) << tmux.Screen();
  EXPECT_EQ(rows[at], std::string(kPrompt) + std::string(kAnswer).substr(0, 34));
  EXPECT_EQ(rows[at + 1], std::string(kAnswer).substr(34));

  tmux.Press("Enter");
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    return tmux.Screen().find(" File to Save to:") != std::string::npos;
  })) << tmux.Screen();
  tmux.Press("Enter");
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return tmux.ExitStatus().has_value(); }))
      << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

}  // namespace
}  // namespace morvenix::tests
