// SPDX-License-Identifier: MIT
// Tab at the converter's prompts on a real terminal: one match completes at
// once, several complete to their common part and a second Tab lists them
// below the prompt, none rings the bell, and a name with a character code
// page 437 lacks completes to its own bytes and names its own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

// A row as the terminal shows it: the text, then blanks to column 80; `wide`
// counts the bytes past the first of the text's non-ASCII characters.
std::string Row(const std::string& utf8, int wide = 0) {
  return utf8 + std::string(80 - utf8.size() + static_cast<std::size_t>(wide), ' ');
}

const std::string kAskInput = " File to Convert [or /T]: ";
const std::string kAskOutput = " File to Save to: ";

struct Dialogue {
  TempDir dir;
  PtyTerminal term;

  void Start() {
    term.Start(PEX_BINARY, {.directory = dir.path()});
    ASSERT_TRUE(term.WaitForScreenText(kAskInput)) << term.ScreenText();
  }
  void End() {
    term.Type("\r");
    ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
    EXPECT_EQ(term.ExitStatus(), 0);
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
  }
};

TEST(PexCompletionTerminalTest, OneMatchCompletesAtOnceAtBothPrompts) {
  Dialogue d;
  d.dir.Write("menu.txt", "\xc9\xcd\xbb\r\n");
  d.dir.Write("other.dat", "");
  std::filesystem::create_directory(d.dir.File("saved"));
  d.Start();
  d.term.Type("me\t");
  ASSERT_TRUE(d.term.WaitForText(7, kAskInput + "menu.txt")) << d.term.ScreenText();
  d.term.Type("\r");
  ASSERT_TRUE(d.term.WaitForText(8, kAskOutput)) << d.term.ScreenText();
  // A directory completes with its "/", and the name goes on inside it.
  d.term.Type("sa\tout.txt\r");
  ASSERT_TRUE(d.term.WaitForText(10, kAskInput)) << d.term.ScreenText();
  EXPECT_EQ(d.term.RowText(8), Row(kAskOutput + "saved/out.txt"));
  EXPECT_EQ(d.dir.Read("saved/out.txt"), "+=+\r\n");
  d.End();
}

TEST(PexCompletionTerminalTest, SeveralMatchesCompleteTheCommonPartThenList) {
  Dialogue d;
  d.dir.Write("menu.txt", "\xcd\r\n");
  d.dir.Write("menu.asc", "");
  d.dir.Write("mask.txt", "");
  d.Start();
  d.term.Type("me\t");
  ASSERT_TRUE(d.term.WaitForText(7, kAskInput + "menu.")) << d.term.ScreenText();
  EXPECT_EQ(d.term.RowText(7), Row(kAskInput + "menu."));
  // The second Tab lists the choices under the prompt, which is drawn again
  // below them with the line as typed.
  d.term.Type("\t");
  ASSERT_TRUE(d.term.WaitForText(9, kAskInput + "menu.")) << d.term.ScreenText();
  EXPECT_EQ(d.term.RowText(8), Row("menu.asc  menu.txt"));
  d.term.Type("t\t\r");
  ASSERT_TRUE(d.term.WaitForText(10, kAskOutput)) << d.term.ScreenText();
  EXPECT_EQ(d.term.RowText(9), Row(kAskInput + "menu.txt"));
  d.term.Type("out.txt\r");
  ASSERT_TRUE(d.term.WaitForText(12, kAskInput)) << d.term.ScreenText();
  EXPECT_EQ(d.dir.Read("out.txt"), "=\r\n");
  d.End();
}

// The rows of the screen that hold `part`, but not the prompt's.
std::vector<std::string> ListedRows(const PtyTerminal& term, const std::string& part) {
  std::vector<std::string> rows;
  for (int row = 1; row <= term.rows(); ++row) {
    std::string text = term.RowText(row);
    if (text.find(part) != std::string::npos && text.find(kAskInput) == std::string::npos) {
      rows.push_back(text);
    }
  }
  return rows;
}

// Many choices are listed in columns that fit the width, down each column
// first, every name whole on its row.
TEST(PexCompletionTerminalTest, ChoicesAreListedInColumnsOfWholeNames) {
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 1; i <= 30; ++i) {
    names.push_back("file1_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt");
    dir.Write(names.back(), "");
  }
  PtyTerminal term(25, 40);
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(kAskInput)) << term.ScreenText();
  term.Type("f\t\t");
  // 12 characters and two blanks: three columns of ten rows.
  ASSERT_TRUE(term.WaitUntil([&] { return ListedRows(term, "file1_").size() == 10; }))
      << term.ScreenText();
  std::vector<std::string> rows = ListedRows(term, "file1_");
  for (std::size_t row = 0; row < rows.size(); ++row) {
    std::string wanted = names[row] + "  " + names[row + 10] + "  " + names[row + 20];
    EXPECT_EQ(rows[row], wanted + std::string(40 - wanted.size(), ' ')) << term.ScreenText();
  }
  term.Type("\x15\r");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
}

// More choices than a screenful: the shell's question first; "n" lists
// nothing and the line comes back, "y" lists them all.
TEST(PexCompletionTerminalTest, MoreThanAScreenfulAsksFirst) {
  TempDir dir;
  for (int i = 1; i <= 300; ++i) {
    std::string number = std::to_string(i);
    dir.Write("f" + std::string(3 - number.size(), '0') + number + ".txt", "");
  }
  PtyTerminal term(24, 80);
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(kAskInput)) << term.ScreenText();
  const std::string question = "Display all 300 possibilities? (y or n)";
  term.Type("f\t\t");
  ASSERT_TRUE(term.WaitForScreenText(question)) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("f001.txt"), std::string::npos) << term.ScreenText();
  term.Type("n");
  ASSERT_TRUE(term.WaitUntil([&] {
    return term.RowText(term.CursorRow()) == Row(kAskInput + "f");
  })) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("f001.txt"), std::string::npos) << term.ScreenText();
  term.Type("\ty");
  ASSERT_TRUE(term.WaitUntil([&] {
    return term.ScreenText().find("f300.txt") != std::string::npos &&
           term.RowText(term.CursorRow()) == Row(kAskInput + "f");
  })) << term.ScreenText();
  term.Type("\x15\r");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
}

// A plain terminal gets the list too, printed below the line, and the line
// again after it.
TEST(PexCompletionTerminalTest, APlainTerminalGetsTheListPrinted) {
  TempDir dir;
  dir.Write("menu.txt", "");
  dir.Write("menu.asc", "");
  PtyTerminal term;
  term.Start(PEX_BINARY, {.environment = {"TERM=dumb"}, .directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(kAskInput)) << term.ScreenText();
  term.Type("me\t\t");
  ASSERT_TRUE(term.WaitUntil([&] {
    return term.SentBytes().find("menu.asc  menu.txt\r") != std::string::npos &&
           term.RowText(term.CursorRow()) == Row(kAskInput + "menu.");
  })) << term.ScreenText();
  EXPECT_EQ(term.SentBytes().find('\x1b'), std::string::npos);
  term.Type("\x15\r");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
}

TEST(PexCompletionTerminalTest, NoMatchRingsTheBellAndChangesNothing) {
  Dialogue d;
  d.dir.Write("menu.txt", "");
  d.Start();
  d.term.Type("zz\t");
  ASSERT_TRUE(d.term.WaitUntil([&] { return d.term.Bells() > 0; })) << d.term.ScreenText();
  d.term.Type("\t");
  ASSERT_TRUE(d.term.WaitUntil([&] { return d.term.Bells() > 1; })) << d.term.ScreenText();
  EXPECT_EQ(d.term.RowText(7), Row(kAskInput + "zz"));
  EXPECT_EQ(d.term.RowText(8), Row(""));
  d.term.Type("\r");
  ASSERT_TRUE(d.term.WaitForText(8, kAskOutput)) << d.term.ScreenText();
  d.End();
}

TEST(PexCompletionTerminalTest, ANameWithCharactersCodePage437LacksCompletesToItsOwnBytes) {
  Dialogue d;
  const std::string name = "caf\xc3\xa9\xe2\x98\x83.txt";  // "café☃.txt": ☃ is not in code page 437
  d.dir.Write(name, "\xc4\xc4\r\n");
  d.Start();
  d.term.Type("ca\t");
  // Shown as code page 437 can: é as itself, ☃ as "?".
  ASSERT_TRUE(d.term.WaitForText(7, kAskInput + "caf\xc3\xa9?.txt")) << d.term.ScreenText();
  // A file of the name as shown must not be the one meant.
  d.dir.Write("caf\xc3\xa9?.txt", "a file that the name shown must not mean");
  d.term.Type("\rout.txt\r");
  ASSERT_TRUE(d.term.WaitForText(10, kAskInput)) << d.term.ScreenText();
  EXPECT_EQ(d.dir.Read("out.txt"), "--\r\n");
  d.End();
}

}  // namespace
}  // namespace morvenix::tests
