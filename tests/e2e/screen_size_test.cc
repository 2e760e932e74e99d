// SPDX-License-Identifier: MIT
// The screen on terminals of other sizes than the PC's 25 x 80: the common
// 80 x 24, shorter ones, and narrower ones.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/pty_terminal.h"
#include "tests/support/colors_expected.h"
#include "tests/support/help_expected.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

// Printed text wraps where a narrower terminal's line ends, so that nothing
// is lost; the next line starts below the wrapped one.
TEST(NarrowTerminalTest, PrintedTextWrapsAtTheRealWidth) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i % 26);
  PtyTerminal term(25, 60);
  term.PlaceCursor(3, 1);
  term.Start(VOR_BINARY, {.arguments = {"/FILE", text}});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.RowText(3), text.substr(0, 60));
  EXPECT_EQ(term.RowText(4), text.substr(60) + std::string(20, ' '));
  EXPECT_EQ(term.CursorRow(), 5);
  EXPECT_EQ(term.CursorColumn(), 1);
}

// Whether the terminal shows logical rows first_row onward of `expected`
// from its top row down.
template <typename Expected>
bool ShowsFrom(const PtyTerminal& term, int first_row, Expected expected) {
  for (int row = 1; row <= term.rows(); ++row) {
    if (term.RowText(row) != expected(first_row + row - 1)) return false;
  }
  return true;
}

template <typename Expected>
std::string Differences(const PtyTerminal& term, int first_row, Expected expected) {
  std::string text;
  for (int row = 1; row <= term.rows(); ++row) {
    std::string shown = term.RowText(row), wanted = expected(first_row + row - 1);
    if (shown != wanted)
      text += "row " + std::to_string(row) + ": " + shown + "\n  want " + wanted + "\n";
  }
  return text;
}

// On the common 80 x 24 the help pages' prompt on row 25 is shown: the view
// scrolls one row, the banner's first row going above the top, and every
// page starts again from the top.
TEST(ShortTerminalTest, HelpPromptShownOn24Rows) {
  PtyTerminal term(24, 80);
  term.Start(VOR_BINARY);
  for (int page = 1; page <= 2; ++page) {
    auto expected = [&](int row) { return PaddedRow(ExpectedHelpRow(page, row)); };
    EXPECT_TRUE(term.WaitUntil([&] { return ShowsFrom(term, 2, expected); }))
        << "page " << page << "\n"
        << Differences(term, 2, expected);
    term.Type(" ");
  }
  term.Press(Key::kEscape);
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_TRUE(term.CursorVisible());
}

// On 20 rows the chart (down to row 23) scrolls three rows and keeps its
// prompt in view; the line feed after the prompt moves the cursor below the
// view without shifting the chart.
TEST(ShortTerminalTest, ChartAndPromptShownOn20Rows) {
  PtyTerminal term(20, 80);
  term.Start(COLORS_BINARY);
  auto expected = [](int row) { return chart::ChartRow(row, true); };
  EXPECT_TRUE(term.WaitUntil([&] { return ShowsFrom(term, 4, expected); }))
      << Differences(term, 4, expected);
  term.Type("q");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  // At the end the cursor comes into view below the prompt.
  EXPECT_EQ(term.RowText(19), chart::ChartRow(23, true));
  EXPECT_EQ(term.CursorRow(), 20);
  EXPECT_EQ(term.CursorColumn(), 1);
}

// The converter's table screen (down to row 20) fits 20 rows as it is, its
// prompt on the last row.
TEST(ShortTerminalTest, TableScreenShownOn20Rows) {
  TempDir dir;
  PtyTerminal term(20, 80);
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(" File to Convert [or /T]: ")) << term.ScreenText();
  term.Type("/t\r");
  ASSERT_TRUE(term.WaitForText(20, " Press <SpaceBar> ")) << term.ScreenText();
  EXPECT_NE(term.RowText(1).find("Ascii TO Graphics Conversion Table"), std::string::npos)
      << term.ScreenText();
  term.Type(" ");
  ASSERT_TRUE(term.WaitForText(7, " File to Convert [or /T]: ")) << term.ScreenText();
  term.Type("\r");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
}

// Without a clearing a row stays the terminal's own row, and nothing is
// written below the terminal's last row.
TEST(ShortTerminalTest, NoClearingNoScrolling) {
  PtyTerminal term(24, 80);
  term.Fill(24, 1, "the shell's last row", 7);
  term.PlaceCursor(10, 4);
  term.Start(VOR_BINARY, {.arguments = {"14", "25", "1", "hidden"}});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.RowText(24).substr(0, 20), "the shell's last row");
  EXPECT_EQ(term.ScreenText().find("hidden"), std::string::npos) << term.ScreenText();
  EXPECT_EQ(term.CursorRow(), 10);
  EXPECT_EQ(term.CursorColumn(), 4);
}

}  // namespace
}  // namespace morvenix::tests

namespace morvenix::tests {
namespace {

// `utf8` (ASCII) cut or padded to `columns`.
std::string FittedRow(const std::string& text, int columns) {
  std::string row = text.substr(0, static_cast<std::size_t>(columns));
  row.append(static_cast<std::size_t>(columns) - row.size(), ' ');
  return row;
}

// On 40 x 12 and 20 x 5 the help pages' printed rows wrap: the rows below a
// wrapped one follow it down, so the prompt's cells land on a row of their
// own, never on wrapped text, and the page ends below its text.
TEST(NarrowTerminalTest, HelpCellsNeverLandOnWrappedText) {
  const std::string prompt = " Press <SpaceBar>, <ESC> to quit ";
  struct Size {
    int rows, columns;
  };
  for (Size size : {Size{12, 40}, Size{5, 20}}) {
    const int rows = size.rows, columns = size.columns;
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    PtyTerminal term(rows, columns);
    std::string last_page = term.ScreenText();
    term.Start(VOR_BINARY);
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE(page);
      // The page before still shows its prompt until the program clears the
      // screen for this one: only a changed screen with the prompt is it.
      ASSERT_TRUE(term.WaitUntil([&] {
        return term.ScreenText() != last_page && term.RowText(rows) == FittedRow(prompt, columns);
      })) << term.ScreenText();
      last_page = term.ScreenText();
      // The row above the prompt is the page's own blank row 24.
      EXPECT_EQ(term.RowText(rows - 1), std::string(static_cast<std::size_t>(columns), ' '))
          << term.ScreenText();
      term.Type(" ");
    }
    term.Press(Key::kEscape);
    ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), 0);
    EXPECT_TRUE(term.NormalPen());
  }
}

}  // namespace
}  // namespace morvenix::tests
