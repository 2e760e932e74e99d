// SPDX-License-Identifier: MIT
// Tab at the converter's prompts on a real terminal: one match completes at
// once, several complete to their common part and a second Tab lists them
// below the prompt, none rings the bell, and a name with a character code
// page 437 lacks completes to its own bytes and names its own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/pty_terminal.h"
#include "tests/support/subprocess.h"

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
