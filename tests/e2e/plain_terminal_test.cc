// SPDX-License-Identifier: MIT
// Terminals that understand no control sequences (TERM dumb or unset, as an
// editor's shell buffer): a line being typed is echoed with a line end after
// Enter, and a screen drawn and then waited on is printed once as its rows of
// text before the wait, so that no program waits without its prompt in view.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/harness/pty_terminal.h"
#include "tests/support/count.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

// TERM=dumb, and TERM removed.
const char* const kPlainTerms[] = {"TERM=dumb", "TERM"};

TEST(PlainTerminalTest, TypedAnswersAreEchoedWithALineEndAfterEnter) {
  for (const char* term_variable : kPlainTerms) {
    SCOPED_TRACE(term_variable);
    TempDir dir;
    PtyTerminal term;
    term.Start(PEX_BINARY, {.environment = {term_variable}, .directory = dir.path()});
    ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
    term.Type("box.tx");
    term.Press(Key::kBackspace);
    term.Type("xt\r");
    ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
    term.Type("out\r");
    ASSERT_TRUE(term.WaitForScreenText(" > Input File (box.txt) cannot be found.  Try again."))
        << term.ScreenText();
    term.Press(Key::kEnter);
    ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
    std::string screen = term.ScreenText();
    EXPECT_NE(screen.find(PaddedRow(" File to Convert [or /T]: box.txt") + "\n" +
                          PaddedRow(" File to Save to: out") + "\n"),
              std::string::npos)
        << screen;
    EXPECT_EQ(term.SentBytes().find('\x1b'), std::string::npos);
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter()));
  }
}

// After Ctrl-Z and fg the prompt and the text typed so far are written
// again below what the shell wrote, as the rest is typed.
TEST(PlainTerminalTest, AfterAStopThePromptAndTheTextAreWrittenAgain) {
  TempDir dir;
  PtyTerminal term;
  term.Start(PEX_BINARY, {.environment = {"TERM=dumb"}, .directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
  term.Type("part");
  ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: part")) << term.ScreenText();
  term.Signal(SIGTSTP);
  ASSERT_TRUE(term.WaitUntil([&] { return term.Stopped(); }));
  term.Feed("\r\n[1]+  Stopped                 pex\r\n$ fg\r\npex\r\n");
  term.Signal(SIGCONT);
  term.Type("ial\r");
  ASSERT_TRUE(term.WaitForScreenText(PaddedRow(" File to Convert [or /T]: partial")))
      << term.ScreenText();
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.SentBytes().find('\x1b'), std::string::npos);
}

// After Ctrl-Z and fg a plain terminal cannot draw over the shell's lines:
// the screen waited on is printed again below them, whole, prompt included.
TEST(PlainTerminalTest, AfterAStopTheScreenWaitedOnIsPrintedAgain) {
  struct Case {
    const char* name;
    const char* binary;
    std::string typed;   // to reach the screen
    const char* prompt;  // its prompt, and its first row
    const char* first;
    std::string keys;  // to end the program
  } cases[] = {
      {"help page", VOR_BINARY, "", "Press <SpaceBar>, <ESC> to quit", " Morvenix 1.03", "\x1b"},
      {"chart", COLORS_BINARY, "", "Press any key", " Colors   1.0a", "x"},
      {"table", PEX_BINARY, "/t\r", " Press <SpaceBar> ", " Ascii TO Graphics Conversion Table ",
       " \r"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    PtyTerminal term(60, 80);
    term.Start(c.binary, {.environment = {"TERM=dumb"}, .directory = dir.path()});
    term.Type(c.typed);
    ASSERT_TRUE(term.WaitForScreenText(c.prompt)) << c.name << "\n" << term.ScreenText();
    term.Signal(SIGTSTP);
    ASSERT_TRUE(term.WaitUntil([&] { return term.Stopped(); })) << c.name;
    term.Feed("\r\n[1]+  Stopped\r\n$ fg\r\n");
    term.Signal(SIGCONT);
    EXPECT_TRUE(term.WaitUntil([&] {
      return Count(term.SentBytes(), c.prompt) == 2 && Count(term.SentBytes(), c.first) == 2;
    })) << c.name
        << "\n"
        << term.ScreenText();
    term.Type(c.keys);
    ASSERT_TRUE(term.WaitForExit()) << c.name << "\n" << term.ScreenText();
    EXPECT_EQ(term.SentBytes().find('\x1b'), std::string::npos) << c.name;
  }
}

// After a conversion the next prompt cannot write over " > Working" on a
// plain terminal: it starts a line of its own.
TEST(PlainTerminalTest, TheNextPromptFollowsAConversionOnALineOfItsOwn) {
  TempDir dir;
  dir.Write("in.txt", "\xc9\xcd\xbb\r\n");
  PtyTerminal term;
  term.Start(PEX_BINARY, {.environment = {"TERM=dumb"}, .directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
  term.Type("in.txt\r");
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
  term.Type("out.txt\r");
  ASSERT_TRUE(term.WaitUntil([&] { return Count(term.ScreenText(), "File to Convert") == 2; }))
      << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_NE(term.ScreenText().find(PaddedRow(" > Working") + "\n" +
                                   PaddedRow(" File to Convert [or /T]:")),
            std::string::npos)
      << term.ScreenText();
  EXPECT_EQ(dir.Read("out.txt"), "+=+\r\n");
}

// The help pages: each page's rows, prompt included, before its wait; the
// prompt's blanking and the next page's clearing push nothing sideways.
TEST(PlainTerminalTest, HelpPagesArePrintedOnceBeforeEachWait) {
  for (const char* term_variable : kPlainTerms) {
    SCOPED_TRACE(term_variable);
    PtyTerminal term(200, 80);
    term.Start(VOR_BINARY, {.environment = {term_variable}});
    ASSERT_TRUE(term.WaitForScreenText("Press <SpaceBar>, <ESC> to quit")) << term.ScreenText();
    std::string first = term.ScreenText();
    EXPECT_EQ(Count(first, "Press <SpaceBar>, <ESC> to quit"), 1);
    EXPECT_EQ(term.RowText(1).substr(0, 14), " Morvenix 1.03") << "the banner, a row of cells";
    term.Type(" ");
    ASSERT_TRUE(term.WaitUntil([&] {
      return Count(term.ScreenText(), "Press <SpaceBar>, <ESC> to quit") == 2;
    })) << term.ScreenText();
    std::string second = term.ScreenText();
    EXPECT_EQ(Count(second, " Morvenix 1.03"), 2) << "the second page's banner, once";
    // The banner starts its row: nothing of the first page's prompt before it.
    for (int row = 1; row <= term.rows(); ++row) {
      if (term.RowText(row).find("Morvenix 1.03") != std::string::npos) {
        EXPECT_EQ(term.RowText(row).substr(0, 14), " Morvenix 1.03") << "row " << row << "\n"
                                                                     << second;
      }
    }
    // The last page waits on nothing: it is printed at the end, its
    // headings (cells on the cursor's row) on rows of their own.
    term.Type("   ");
    ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), 0);
    std::string all = term.ScreenText();
    EXPECT_EQ(Count(all, " Morvenix 1.03"), 5) << all;
    EXPECT_NE(all.find("\n VOR /FD DATE [version number of FD you are using]"), std::string::npos)
        << all;
    EXPECT_NE(all.find("\n Please review the documentation"), std::string::npos) << all;
    EXPECT_EQ(term.SentBytes().find('\x1b'), std::string::npos);
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter()));
  }
}

// The chart and the converter's table: their rows, prompt included, before
// the wait.
TEST(PlainTerminalTest, ScreensWaitedOnArePrintedBeforeTheWait) {
  struct Case {
    const char* name;
    const char* binary;
    std::string typed;   // to reach the screen
    const char* prompt;  // shown before the wait
    const char* row;     // another row of the screen
    std::string line;    // a line as printed, its last blank before its CR
    std::string keys;    // to end the program
  } cases[] = {
      {"chart", COLORS_BINARY, "", "Press any key", "Black",
       std::string(9, ' ') + "Press any key to end, or Shift-PrtSc to create a print out. \r", "x"},
      {"table", PEX_BINARY, "/t\r", " Press <SpaceBar> ", " Ascii TO Graphics Conversion Table ",
       "\n" + std::string(22, ' ') + " Ascii TO Graphics Conversion Table \r", " \r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PtyTerminal term(60, 80);
    term.Start(c.binary, {.environment = {"TERM=dumb"}, .directory = dir.path()});
    ASSERT_TRUE(term.WaitUntil([&] { return !SameMode(term.ModeNow(), term.ModeBefore()); }));
    term.Type(c.typed);
    ASSERT_TRUE(term.WaitForScreenText(c.prompt)) << term.ScreenText();
    EXPECT_NE(term.ScreenText().find(c.row), std::string::npos) << term.ScreenText();
    term.Type(c.keys);
    ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
    EXPECT_EQ(Count(term.ScreenText(), c.prompt), 1) << term.ScreenText();
    EXPECT_NE(term.SentBytes().find(c.line), std::string::npos) << term.SentBytes();
    EXPECT_EQ(term.SentBytes().find('\x1b'), std::string::npos);
  }
}

}  // namespace
}  // namespace morvenix::tests
