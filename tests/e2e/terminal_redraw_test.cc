// SPDX-License-Identifier: MIT
// Drawing again what a waiting program owns: after a stop and continue
// (Ctrl-Z, a shell writing its lines, fg) and after the window changes size,
// the prompt and the text typed so far, or a cleared screen's rows, so that
// what is on the screen is always what will be used.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/harness/pty_terminal.h"
#include "tests/support/count.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

constexpr const char* kHelpPrompt = " Press <SpaceBar>, <ESC> to quit ";

// Ctrl-Z, what a shell writes while the program is stopped, then fg.
void StopAndContinue(PtyTerminal& term) {
  term.Signal(SIGTSTP);
  ASSERT_TRUE(term.WaitUntil([&] { return term.Stopped(); }));
  term.Feed("\r\n[1]+  Stopped                 pex\r\n$ fg\r\npex\r\n");
  term.Signal(SIGCONT);
}

// `text` `times` over.
std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Whether some row of the screen is exactly `utf8` padded with blanks.
bool HasRow(const PtyTerminal& term, const std::string& utf8) {
  for (int row = 1; row <= term.rows(); ++row) {
    std::string text = term.RowText(row);
    std::size_t end = text.find_last_not_of(' ');
    if (text.substr(0, end == std::string::npos ? 0 : end + 1) == utf8) return true;
  }
  return false;
}

// pex started in a directory of its own that holds in.txt, one row of box
// drawing, and waiting at its first prompt.
class PexRedrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("in.txt", "\xc9\xcd\xbb\r\n");
    term.Start(PEX_BINARY, {.directory = dir.path()});
    ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
  }

  TempDir dir;
  PtyTerminal term;
};

TEST_F(PexRedrawTest, AfterAStopThePromptAndTheTextTypedSoFarAreDrawnAgain) {
  term.Type("in.txt\r");
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
  term.Type("partial");
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: partial")) << term.ScreenText();
  StopAndContinue(term);
  ASSERT_TRUE(term.WaitUntil([&] {
    return term.RowText(term.CursorRow()).find(" File to Save to: partial") == 0 &&
           term.CursorRow() > 8;
  })) << term.ScreenText();
  term.Type("more");
  ASSERT_TRUE(term.WaitUntil([&] { return HasRow(term, " File to Save to: partialmore"); }))
      << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitUntil([&] {
    return Count(term.ScreenText(), " File to Convert [or /T]: ") >= 2;
  })) << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(dir.Read("partialmore"), "+=+\r\n");
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter()));
}

// After a conversion the next prompt is written over " > Working": only the
// prompt comes back after a stop.
TEST_F(PexRedrawTest, ThePromptDrawnAgainIsTheOneOnTheAnswersRow) {
  term.Type("in.txt\rout.txt\r");
  ASSERT_TRUE(term.WaitUntil([&] {
    return Count(term.ScreenText(), " File to Convert [or /T]: ") >= 2;
  })) << term.ScreenText();
  term.Type("ab");
  ASSERT_TRUE(term.WaitUntil([&] { return HasRow(term, " File to Convert [or /T]: ab"); }));
  StopAndContinue(term);
  ASSERT_TRUE(term.WaitUntil([&] {
    return term.CursorRow() > 12 &&
           term.RowText(term.CursorRow()) == PaddedRow(" File to Convert [or /T]: ab");
  })) << term.ScreenText();
  term.Press(Key::kBackspace);
  term.Press(Key::kBackspace);
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
}

// The overwrite question waits for one key: after a stop it is asked again
// below the shell's lines, so that nobody answers a question out of view.
TEST_F(PexRedrawTest, AfterAStopTheQuestionWaitedOnIsAskedAgain) {
  dir.Write("out.txt", "old");
  term.Type("in.txt\rout.txt\r");
  const std::string question =
      " > Output File (out.txt) already exists. (O)verwrite, (T)ry again? : ";
  ASSERT_TRUE(term.WaitForScreenText(question)) << term.ScreenText();
  StopAndContinue(term);
  ASSERT_TRUE(term.WaitUntil([&] {
    return term.RowText(term.CursorRow()).find(question) == 0 && term.CursorRow() > 12;
  })) << term.ScreenText();
  term.Type("t");
  ASSERT_TRUE(term.WaitUntil([&] { return HasRow(term, question + "T"); })) << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(dir.Read("out.txt"), "old");
}

// Narrowed from 80 to 40 columns while a long answer is typed: the line is
// laid out for 40 columns, and editing at its start keeps the screen true.
TEST_F(PexRedrawTest, TheLineEditorTakesTheNewWidthOnAResize) {
  term.Type("in.txt\r");
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: ")) << term.ScreenText();
  const std::string name = "abcdefghijklmnopqrstuvwxyz0123";
  term.Type(name);
  ASSERT_TRUE(term.WaitForScreenText(" File to Save to: " + name)) << term.ScreenText();
  term.Resize(25, 40);
  ASSERT_TRUE(term.WaitUntil([&] { return HasRow(term, "wxyz0123"); })) << term.ScreenText();
  term.Press(Key::kHome);
  term.Type("X");
  ASSERT_TRUE(term.WaitUntil([&] {
    return HasRow(term, " File to Save to: Xabcdefghijklmnopqrstu") && HasRow(term, "vwxyz0123");
  })) << term.ScreenText();
  EXPECT_EQ(term.CursorColumn(), 20);
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitUntil([&] {
    return Count(term.ScreenText(), " File to Convert [or /T]:") >= 2;
  })) << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(dir.Read("X" + name), "+=+\r\n");
}

// The table's prompt, printed from column 33, comes into view when the
// window narrows past it, ending at the last column with the cursor after
// it, and goes back to its place when the window widens again.
TEST_F(PexRedrawTest, TheTablePromptFollowsTheWidthOnAResize) {
  term.Type("/t\r");
  const std::string wide = std::string(33, ' ') + "Press <SpaceBar>" + std::string(31, ' ');
  ASSERT_TRUE(term.WaitUntil([&] { return term.RowText(20) == wide; })) << term.ScreenText();
  term.Resize(25, 30);
  const std::string narrow = std::string(13, ' ') + "Press <SpaceBar> ";
  ASSERT_TRUE(term.WaitUntil([&] { return term.RowText(20) == narrow; })) << term.ScreenText();
  EXPECT_EQ(term.RowText(19), " " + Repeated("\u2500", 29)) << term.ScreenText();
  EXPECT_EQ(term.CursorColumn(), 30);
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitUntil([&] { return term.RowText(20) == wide; })) << term.ScreenText();
  EXPECT_EQ(term.CursorColumn(), 51);
  term.Type(" ");
  ASSERT_TRUE(term.WaitForText(7, " File to Convert [or /T]: ")) << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
}

// A help page waits on row 25; the window becomes 20 rows high, which would
// cut its prompt off: the page is drawn again by the rule for short
// terminals, the prompt on the last row.
TEST(RedrawTest, AHelpPageIsDrawnAgainForTheNewSize) {
  PtyTerminal term;
  term.Start(VOR_BINARY);
  ASSERT_TRUE(term.WaitForText(25, kHelpPrompt)) << term.ScreenText();
  std::string banner_contact = term.RowText(6);
  term.Resize(20, 80);
  // The emulator itself may keep the prompt in view as it shrinks; the
  // page drawn again must end with the same rows, so wait for both.
  EXPECT_TRUE(term.WaitUntil([&] {
    return term.RowText(20).find(kHelpPrompt) != std::string::npos &&
           term.RowText(1) == banner_contact;
  })) << "logical row 6 on the top row:\n"
      << term.ScreenText();
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitForText(25, kHelpPrompt)) << term.ScreenText();
  EXPECT_EQ(term.RowText(1).substr(0, 14), " Morvenix 1.03");
  term.Press(Key::kEscape);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
}

// After a stop the shell's lines have scrolled the page: it comes back whole.
TEST(RedrawTest, AHelpPageIsDrawnAgainAfterAStop) {
  PtyTerminal term;
  term.Start(VOR_BINARY);
  ASSERT_TRUE(term.WaitForText(25, kHelpPrompt)) << term.ScreenText();
  std::string page = term.ScreenText();
  StopAndContinue(term);
  ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText() == page; })) << term.ScreenText();
  term.Press(Key::kEscape);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter()));
}

// Which cells are in the terminal's own colours, row by row ('d'), and which
// in a colour of their own ('c').
std::string ColourKinds(const PtyTerminal& term) {
  std::string kinds;
  for (int row = 1; row <= term.rows(); ++row) {
    for (int column = 1; column <= term.columns(); ++column) {
      kinds += term.At(row, column).default_colours ? 'd' : 'c';
    }
    kinds += '\n';
  }
  return kinds;
}

// After a stop the screens come back in the colours they had: printed text
// in the terminal's own colours (on a light theme light grey on black would
// leave black bars), cells painted in a colour in that colour.
TEST(RedrawTest, ScreensComeBackInTheTerminalsOwnColours) {
  struct Case {
    const char* name;
    const char* binary;
    const char* typed;  // to reach the screen
    const char* shown;
    const char* ends;  // the keys that then end the run
  } cases[] = {
      {"help page", VOR_BINARY, "", "Press <SpaceBar>", "\x1b"},
      {"chart", COLORS_BINARY, "", "Press any key", "q"},
      {"table", PEX_BINARY, "/t\r", "Press <SpaceBar>", " \r"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    PtyTerminal term;
    term.Start(c.binary, {.directory = dir.path()});
    term.Type(c.typed);
    ASSERT_TRUE(term.WaitForScreenText(c.shown)) << c.name << "\n" << term.ScreenText();
    std::string page = term.ScreenText(), kinds = ColourKinds(term);
    ASSERT_NE(kinds.find('d'), std::string::npos) << c.name;
    StopAndContinue(term);
    EXPECT_TRUE(term.WaitUntil([&] { return term.ScreenText() == page; })) << c.name << "\n"
                                                                           << term.ScreenText();
    EXPECT_EQ(ColourKinds(term), kinds) << c.name;
    term.Type(c.ends);
    ASSERT_TRUE(term.WaitForExit()) << c.name << "\n" << term.ScreenText();
  }
}

}  // namespace
}  // namespace morvenix::tests
