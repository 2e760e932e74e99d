// SPDX-License-Identifier: MIT
// The help pages of the real vor binary on a terminal: every row and colour
// of the five pages, the prompt's keys, redirected standard output, the wait's
// cost and Ctrl-C.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "tests/harness/pty_terminal.h"
#include "tests/support/help_expected.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

using std::chrono::milliseconds;

// All 25 rows have to match at the same moment, so a half-drawn page gives false. Only the text is
// compared and the first difference ends the loop, which suits a condition that is polled again
// and again.
bool ShowsPage(const PtyTerminal& term, int page) {
  for (int row = 1; row <= 25; ++row) {
    if (term.RowText(row) != PaddedRow(ExpectedHelpRow(page, row))) return false;
  }
  return true;
}

// Unlike ShowsPage, this goes on after a difference, so one run reports every wrong row, first by
// text and then by colour.
void ExpectPage(const PtyTerminal& term, int page) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(term.RowText(row), PaddedRow(ExpectedHelpRow(page, row)))
        << "page " << page << ", row " << row;
  }
  // Attribute 7 is the default for a cell that no run covers, so stray colour outside the listed
  // runs fails as well.
  std::vector<std::vector<int>> colours(25, std::vector<int>(80, 7));
  for (const Colouring& run : ExpectedColours(page)) {
    for (int column = run.first; column <= run.last; ++column) {
      // Screen rows and columns count from 1 and the vectors from 0: a run on row 1, columns 1 to
      // 3, fills colours[0][0] to colours[0][2].
      colours[run.row - 1][column - 1] = run.colour;
    }
  }
  for (int row = 1; row <= 25; ++row) {
    std::vector<int> shown;
    // The attributes are gathered for the whole row first, so a wrong row gives one message with
    // all 80 values instead of up to 80 separate failures.
    for (int column = 1; column <= 80; ++column) shown.push_back(term.At(row, column).Attribute());
    EXPECT_EQ(shown, colours[row - 1]) << "page " << page << ", colours of row " << row;
  }
}

// Waits for page `page` with its prompt; false (with the screen in the
// failure message) when it does not come.
::testing::AssertionResult WaitForPage(PtyTerminal& term, int page) {
  // The wait looks at text alone; colours are left to ExpectPage, which can name the row that
  // differs.
  if (term.WaitUntil([&] { return ShowsPage(term, page); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "page " << page << " not shown:\n" << term.ScreenText();
}

TEST(VorHelpTerminalTest, FourSpacesShowEveryPageAndTheRunEndsByItself) {
  PtyTerminal term;
  term.Start(VOR_BINARY);
  // The loop stops at page 4 because page 5 needs no key: the fourth space brings it up and the
  // program then ends.
  for (int page = 1; page <= 4; ++page) {
    ASSERT_TRUE(WaitForPage(term, page));
    ExpectPage(term, page);
    EXPECT_FALSE(term.CursorVisible()) << "page " << page;
    term.Type(" ");
  }
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  // Page 5 is compared after the exit, when the program can no longer draw, so no wait for it is
  // needed.
  ExpectPage(term, 5);
  EXPECT_EQ(term.CursorRow(), 23);
  EXPECT_EQ(term.CursorColumn(), 1);
  EXPECT_TRUE(term.CursorVisible());
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
  EXPECT_FALSE(term.AlternateScreenUsed());
  // The four spaces must have been read by the program; one left over would go to whatever reads
  // the terminal next.
  EXPECT_EQ(term.UnreadInput(), "");
}

// Escape and Ctrl-C at a prompt both erase it and leave the cursor on the
// page's row 23, so that the shell's prompt comes below the page; on 24 rows
// the page stands a row higher.
TEST(VorHelpTerminalTest, EscapeOrCtrlCAtAPromptErasesItAndEnds) {
  struct Case {
    const char* name;
    int rows;
    const char* typed;
    // A Ctrl-C is expected to give 128 plus the signal's number, which is 130 where SIGINT is 2,
    // while Escape counts as a normal end.
    int status;
  } cases[] = {
      {"Escape", 25, "\x1b", 0},
      {"Ctrl-C", 25, "\x03", 128 + SIGINT},
      {"Ctrl-C on 24 rows", 24, "\x03", 128 + SIGINT},
  };
  for (const Case& c : cases) {
    PtyTerminal term(c.rows, 80);
    term.Start(VOR_BINARY);
    // This is 0 on 25 rows and 1 on 24. In the second case screen row 1 shows row 2 of the page,
    // and the cursor is expected on row 22 instead of 23.
    const int scrolled = 25 - c.rows;
    // WaitForPage would not do here, since it compares 25 unshifted rows. The prompt on the last
    // row, whichever number that has, shows that the page is up.
    ASSERT_TRUE(term.WaitForText(c.rows, kHelpPrompt)) << c.name << "\n" << term.ScreenText();
    term.Type(c.typed);
    ASSERT_TRUE(term.WaitForExit()) << c.name << "\n" << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), c.status) << c.name;
    // The last row is left out because it held the prompt; it is checked on its own below and must
    // be blank.
    for (int row = 1; row < c.rows; ++row) {
      EXPECT_EQ(term.RowText(row), PaddedRow(ExpectedHelpRow(1, row + scrolled)))
          << c.name << ", row " << row;
    }
    EXPECT_EQ(term.RowText(c.rows), PaddedRow("")) << c.name;
    EXPECT_EQ(term.CursorRow(), 23 - scrolled) << c.name;
    EXPECT_EQ(term.CursorColumn(), 1) << c.name;
    EXPECT_TRUE(term.CursorVisible()) << c.name;
    EXPECT_TRUE(term.NormalPen()) << c.name;
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter()))
        << c.name << ": " << DescribeMode(term.ModeAfter());
  }
}

TEST(VorHelpTerminalTest, OtherKeysDoNothing) {
  PtyTerminal term;
  term.Start(VOR_BINARY);
  ASSERT_TRUE(WaitForPage(term, 1));
  struct Pressed {
    const char* name;
    std::string bytes;
    // clang-format off
  } pressed[] = {
      {"letter", "a"},          {"capital letter", "Q"},       {"Enter", KeyBytes(Key::kEnter)},
      {"F1", KeyBytes(Key::kF1)}, {"cursor up", KeyBytes(Key::kUp)}, {"Tab", KeyBytes(Key::kTab)},
      {"digit", "7"},
  };
  // clang-format on
  for (const Pressed& p : pressed) {
    // The keys go to one running program, one after another, so a key that takes effect is
    // reported under its own name. When all is well every wait runs its full time: seven keys at
    // 300 ms make about 2.1 s.
    term.Type(p.bytes);
    // Nothing may change: any change or the end within the time is a fault.
    bool changed =
        term.WaitUntil([&] { return term.Exited() || !ShowsPage(term, 1); }, milliseconds(300));
    EXPECT_FALSE(changed) << p.name << ":\n" << term.ScreenText();
  }
  // Ending with Escape shows that the program still listens after the keys it ignored.
  term.Press(Key::kEscape);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.RowText(25), PaddedRow(""));
  // Ignored keys must still be taken from the input, not left there for the next reader.
  EXPECT_EQ(term.UnreadInput(), "");
}

TEST(VorHelpTerminalTest, RedirectedOutputTakesTheBodyAndTheScreenTheColouredRows) {
  TempDir dir;
  PtyTerminal term;
  StartOptions options;
  // Only standard output goes to the file; the headings and the prompt are still expected on the
  // terminal.
  options.output_file = dir.File("help.txt");
  term.Start(VOR_BINARY, options);
  ASSERT_TRUE(term.WaitForText(25, kHelpPrompt)) << term.ScreenText();
  // With the cursor left at row 3 by the banner, the headings of pages 3 to 5
  // land there.
  struct Shown {
    int page, row;
    std::string start;
    int colour;
  } shown[] = {
      {1, 4, "                       VOR - Chronotag", 15},
      {2, 4, " VOR [color] [row] [column] [text]", 12},
      {3, 3, " VOR /REN [oldfile] [newfile]", 12},
      {4, 3, " VOR /CLOCK", 12},
  };
  for (const Shown& s : shown) {
    SCOPED_TRACE("page " + std::to_string(s.page));
    // Heading and prompt are tested together because the prompt is the same on every page: alone,
    // it could be the previous page's, still on the screen.
    ASSERT_TRUE(term.WaitUntil([&] {
      return term.RowText(s.row).rfind(s.start, 0) == 0 &&
             term.RowText(25) == PaddedRow(kHelpPrompt);
    })) << term.ScreenText();
    EXPECT_EQ(term.RowText(1), PaddedRow(HelpBannerRow1()));
    EXPECT_EQ(term.RowText(2), PaddedRow(ExpectedHelpRow(1, 2)));
    EXPECT_EQ(term.At(1, 1).Attribute(), 30);
    // Column 2 is the first letter of the headings on pages 2 to 4. On page 1 it is one of the
    // leading blanks, which must carry the heading's colour too.
    EXPECT_EQ(term.At(s.row, 2).Attribute(), s.colour);
    EXPECT_EQ(term.RowText(25), PaddedRow(kHelpPrompt));
    EXPECT_EQ(term.At(25, 1).Attribute(), 19);
    EXPECT_EQ(term.RowText(6), PaddedRow("")) << "no body line on the screen";
    term.Type(" ");
  }
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.RowText(21).substr(0, 14), " Please review");
  EXPECT_EQ(term.At(21, 2).Attribute(), 3);

  // The file is read only after the exit, when everything the program writes is in it.
  const std::string output = term.Output();
  std::string start =
      "\r\n\r\n\r\n Print the date and time in a variety of formats imbedded in your text to "
      "the\r\n";
  EXPECT_EQ(output.substr(0, start.size()), start);
  // Code page 437 in the file, not the terminal's UTF-8.
  EXPECT_NE(output.find(" [row] specified.                        \xB3 @m    / @d  / @y   \xB3"),
            std::string::npos);
  EXPECT_NE(output.find(" name (without extension) must be less than 8 characters.\r\n"),
            std::string::npos);
  std::string end = " Append a dateline to Front Door Mailer logs.\r\n\r\n";
  // Without this check a shorter output would make the unsigned subtraction below wrap round, and
  // substr would throw instead of giving a plain failure.
  ASSERT_GE(output.size(), end.size());
  EXPECT_EQ(output.substr(output.size() - end.size()), end);
  // The file must hold the body alone: neither this name, nor the prompt, nor a single escape
  // character may have slipped in.
  EXPECT_EQ(output.find("Quillfeather"), std::string::npos);
  EXPECT_EQ(output.find("Press <SpaceBar>"), std::string::npos);
  EXPECT_EQ(output.find("\x1b"), std::string::npos);
}

// A wait that polls without blocking would take the better part of a core.
TEST(VorHelpTerminalTest, WaitingAtAPromptTakesNoProcessorTime) {
  PtyTerminal term;
  term.Start(VOR_BINARY);
  ASSERT_TRUE(WaitForPage(term, 1));
  // The first reading is taken once the page is up, so the cost of starting and drawing is left
  // out.
  double before = term.CpuSeconds();
  std::this_thread::sleep_for(milliseconds(2000));
  double used = term.CpuSeconds() - before;
  // The limit is one hundredth of a core: 0.02 s of processor time over 2 s.
  EXPECT_LT(used, 0.02) << "seconds of processor time in 2 s of waiting";
  term.Press(Key::kEscape);
  ASSERT_TRUE(term.WaitForExit());
}

TEST(VorHelpTerminalTest, CtrlCAtAPromptRestoresTheTerminal) {
  PtyTerminal term;
  term.Start(VOR_BINARY);
  ASSERT_TRUE(WaitForPage(term, 1));
  // Going on to page 2 first means that Ctrl-C arrives after a key has already been handled,
  // unlike the case above that interrupts the first prompt.
  term.Type(" ");
  ASSERT_TRUE(WaitForPage(term, 2));
  // Seeing the cursor hidden here gives the last check its meaning: it was brought back, not
  // merely never hidden.
  EXPECT_FALSE(term.CursorVisible());
  term.Type("\x03");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 128 + SIGINT);
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
  EXPECT_TRUE(term.CursorVisible());
}

}  // namespace
}  // namespace morvenix::tests
