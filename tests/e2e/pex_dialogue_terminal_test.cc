// SPDX-License-Identifier: MIT
// The converter's dialogue on a real terminal with real keys: the table
// screen and its space bar, the names typed with echo, the overwrite question
// answered with a lower-case o, " > Working" overwritten by the next prompt,
// and the end at an empty name with the terminal as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "tests/harness/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

// A row as the terminal shows it: the text, then blanks to column 80. The
// text is ASCII but for the characters counted in `wide`.
std::string Row(const std::string& utf8, int wide = 0) {
  return utf8 + std::string(80 - utf8.size() + static_cast<std::size_t>(wide), ' ');
}

std::string RuleRow() {
  std::string row = " ";
  for (int i = 0; i < 78; ++i) row += "\u2500";  // single horizontal line
  return row + " ";
}

TEST(PexDialogueTerminalTest, TableOverwriteAndEnd) {
  TempDir dir;
  dir.Write("in.txt", "\xc9\xcd\xbb\r\n\xc8\xcd\xbc\r\n");
  dir.Write("out.txt", "old");
  PtyTerminal term;
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();

  term.Type("/t\r");
  ASSERT_TRUE(term.WaitForScreenText(" Press <SpaceBar> ")) << term.ScreenText();
  EXPECT_EQ(term.RowText(1), Row(std::string(22, ' ') + " Ascii TO Graphics Conversion Table "));
  EXPECT_EQ(term.RowText(3), Row(" Graphics Character(s)                   Ascii Equivalent"));
  EXPECT_EQ(term.RowText(4), RuleRow());
  EXPECT_EQ(term.RowText(18),
            Row("   1  TO  31 ...........................  94 (^) Carrot Symbol"));
  EXPECT_EQ(term.RowText(19), RuleRow());
  EXPECT_EQ(term.RowText(20), Row(std::string(32, ' ') + " Press <SpaceBar> "));

  // Only the space bar leaves the table; the title then starts on the top
  // row of a cleared screen.
  term.Type("x\r");
  term.Type(" ");
  ASSERT_TRUE(term.WaitForText(7, " File to Convert [or /T]: ")) << term.ScreenText();
  EXPECT_EQ(term.RowText(1), Row(""));
  EXPECT_EQ(term.RowText(2).substr(0, 25), " PEX      1.0d 08\u00b705\u00b791");  // two 2-byte dots
  EXPECT_EQ(term.RowText(5).substr(0, 33), " Converts ASCII Graphics to Text ");

  term.Type("in.txt\r");
  ASSERT_TRUE(term.WaitForText(8, " File to Save to: ")) << term.ScreenText();
  EXPECT_EQ(term.RowText(7), Row(" File to Convert [or /T]: in.txt"));
  term.Type("out.txt\r");
  ASSERT_TRUE(term.WaitForText(10, "already exists")) << term.ScreenText();
  EXPECT_EQ(term.RowText(8), Row(" File to Save to: out.txt"));
  EXPECT_EQ(term.RowText(10),
            Row(" > Output File (out.txt) already exists. (O)verwrite, (T)ry again? : "));

  term.Type("o");
  ASSERT_TRUE(term.WaitForText(12, " File to Convert [or /T]: ")) << term.ScreenText();
  EXPECT_EQ(term.RowText(10),
            Row(" > Output File (out.txt) already exists. (O)verwrite, (T)ry again? : O"));
  EXPECT_EQ(term.RowText(12), Row(" File to Convert [or /T]: ")) << "Working is overwritten";
  EXPECT_EQ(dir.Read("out.txt"), "+=+\r\n+=+\r\n");

  term.Type("\r");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
  EXPECT_TRUE(term.CursorVisible());
  EXPECT_EQ(term.UnreadInput(), "");
}

// After the table the cleared screen cuts its rows at a narrow terminal's
// width, the prompt's too: before the answer is typed the prompt is written
// again, wrapped as the terminal wraps it, and the answer follows it.
TEST(PexDialogueTerminalTest, APromptCutOnANarrowScreenIsWrittenAgainWrapped) {
  TempDir dir;
  dir.Write("in.txt", "\xc4\r\n");
  PtyTerminal term(12, 20);
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(" /T]: ")) << term.ScreenText();
  term.Type("/t\r");
  // The table's prompt, printed from column 33, moves left into view.
  ASSERT_TRUE(term.WaitForText(12, "   Press <SpaceBar> ")) << term.ScreenText();
  EXPECT_EQ(term.RowText(10), "   1  TO  31 .......");
  term.Type(" ");
  ASSERT_TRUE(term.WaitForText(8, " /T]: ")) << term.ScreenText();
  EXPECT_EQ(term.RowText(7), " File to Convert [or");
  term.Type("in.txt");
  ASSERT_TRUE(term.WaitForText(8, " /T]: in.txt")) << term.ScreenText();
  EXPECT_EQ(term.CursorRow(), 8);
  EXPECT_EQ(term.CursorColumn(), 13);
  term.Type("\r\r");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
}

// A long conversion shows how much of its input it has read after
// " > Working", on the same row, whether the answers are typed or come from
// a pipe. The input is a large sparse file, which costs no disk, and the
// output the null device; the test ends the conversion with Ctrl-C once the
// figure shows, and the terminal is as it was.
TEST(PexDialogueTerminalTest, ALongConversionShowsItsProgress) {
  struct Case {
    const char* name;
    bool piped;
    bool plain;  // TERM=dumb: the figure goes back by carriage returns
  } cases[] = {
      {"answers typed", false, false},
      {"answers from a pipe", true, false},
      {"answers typed on a plain terminal", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool piped = c.piped;
    TempDir dir;
    dir.Write("huge.txt", "");
    ASSERT_EQ(truncate(dir.File("huge.txt").c_str(), off_t{1} << 36), 0) << "64 GiB, sparse";
    dir.Write("answers", "huge.txt\n/dev/null\nO\n");
    PtyTerminal term;
    term.Start(PEX_BINARY, {.environment = {c.plain ? "TERM=dumb" : "TERM=xterm-256color"},
                            .directory = dir.path(),
                            .input_file = piped ? dir.File("answers") : ""});
    if (!piped) {
      ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
      term.Type("huge.txt\r");
      ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
      term.Type("/dev/null\r");
      ASSERT_TRUE(term.WaitForScreenText("already exists")) << term.ScreenText();
      term.Type("o");
    }

    const std::regex progress(R"( > Working +[0-9]{1,2}% *)");
    auto shown = [&] {
      for (int row = 1; row <= 25; ++row) {
        if (std::regex_match(term.RowText(row), progress)) return true;
      }
      return false;
    };
    ASSERT_TRUE(term.WaitUntil(shown, std::chrono::seconds(30))) << term.ScreenText();
    EXPECT_FALSE(term.Exited());

    term.Signal(SIGINT);
    ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), 130);
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
    EXPECT_TRUE(term.CursorVisible());
    if (c.plain) {
      EXPECT_EQ(term.SentBytes().find('\x1b'), std::string::npos);
    }
  }
}

// Names typed on a terminal keep the bytes they were typed in: a name of
// characters code page 437 lacks shows as "??.txt" but names only its own
// file, never another that shows the same.
TEST(PexDialogueTerminalTest, TypedNameNamesItsOwnFile) {
  const std::string present = "\u603b\u7ed3.txt";  // 总结.txt
  const std::string other = "\u62a5\u544a.txt";    // 报告.txt
  TempDir dir;
  dir.Write("in.txt", "\xc4\r\n");
  dir.Write(present, "kept");
  PtyTerminal term;
  term.Start(PEX_BINARY, {.environment = {"LC_ALL=C.UTF-8"}, .directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
  term.Type("in.txt\r");
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
  term.Type(other + "\r");
  // No overwrite question: that name is no file yet.
  ASSERT_TRUE(term.WaitUntil([&] { return dir.Snapshot().size() == 3; })) << term.ScreenText();
  term.Type("\r");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("already exists"), std::string::npos) << term.ScreenText();
  EXPECT_EQ(dir.Read(present), "kept");
  EXPECT_EQ(dir.Read(other), "-\r\n");
}

}  // namespace
}  // namespace morvenix::tests
