// SPDX-License-Identifier: MIT
// The keyboard's line input on a real terminal, through the converter's
// prompts: the programs' own line editing and echo, the bell at the 128th
// character, keys typed ahead, the line end on a redirected standard output,
// lines from an input that is no terminal, and the end of input.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/pty_terminal.h"
#include "tests/support/count.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

constexpr const char* kAskInput = " File to Convert [or /T]: ";
constexpr const char* kAskOutput = " File to Save to: ";

std::string Missing(const std::string& name) {
  return " > Input File (" + name + ") cannot be found.  Try again.";
}

// Answers one round of the converter's questions for a file that is missing;
// true once the converter has said so and asks again.
bool AnswerRound(PtyTerminal& term, const std::string& input, int round) {
  auto asked = [&](const char* question, int times) {
    return term.WaitUntil([&] { return Count(term.ScreenText(), question) >= times; });
  };
  if (!asked(kAskInput, round)) return false;
  term.Type(input);
  if (!asked(kAskOutput, round)) return false;
  term.Type("out\r");
  return asked(kAskInput, round + 1);
}

TEST(TerminalLineInputTest, EditedLineWithEchoAndTheLineEndInARedirectedOutput) {
  TempDir dir;
  PtyTerminal term;
  term.Start(PEX_BINARY, {.directory = dir.path(), .output_file = dir.File("dialogue")});
  ASSERT_TRUE(term.WaitUntil([&] { return term.Output().find(kAskInput) != std::string::npos; }))
      << term.Output();
  // Reading a line, the program echoes and edits: the terminal only passes
  // the keys on.
  ASSERT_TRUE(term.WaitUntil([&] { return (term.ModeNow().c_lflag & (ICANON | ECHO)) == 0; }))
      << DescribeMode(term.ModeNow());
  term.Type(
      "abc\x7f"
      "d\u00e9\r");
  ASSERT_TRUE(term.WaitForScreenText("abd\u00e9")) << term.ScreenText();
  ASSERT_TRUE(term.WaitUntil([&] { return term.Output().find(kAskOutput) != std::string::npos; }));
  term.Type("out\r");
  ASSERT_TRUE(term.WaitUntil([&] {
    return term.Output().find(Missing("abd\x82") + "\r\n\r\n" + kAskInput) != std::string::npos;
  })) << term.Output();
  // The answers' line ends went to standard output with the prompts.
  std::string output = term.Output();
  EXPECT_NE(output.find(std::string(kAskInput) + "\r\n" + kAskOutput + "\r\n"), std::string::npos)
      << output;
  EXPECT_EQ(output.find("abd\x82\r\n"), std::string::npos)
      << "the typed text is echoed, not printed";

  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
  EXPECT_EQ(term.UnreadInput(), "");
}

TEST(TerminalLineInputTest, LongLineIsCutAndItsRestThrownAway) {
  TempDir dir;
  PtyTerminal term;
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(AnswerRound(term, std::string(200, 'q') + "\r", 1)) << term.ScreenText();
  // The message shows the 127 characters taken, over two rows of the screen.
  std::string joined;
  for (int row = 1; row <= 25; ++row) joined += term.RowText(row);
  EXPECT_NE(joined.find("(" + std::string(127, 'q') + ")"), std::string::npos) << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0) << "the rest of the line did not answer the next prompt";
}

// A key that would add a 128th character is refused with the bell, once for
// a burst of them (typed fast, pasted), again for a key typed after it.
TEST(TerminalLineInputTest, The128thCharacterIsRefusedWithTheBell) {
  struct Case {
    const char* name;
    std::string burst;  // typed at a full line, in one go
  } cases[] = {
      {"typed", std::string(73, 'r')},
      {"bracketed paste", "\x1b[200~" + std::string(1000, 'r') + "\x1b[201~"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    PtyTerminal term;
    term.Start(PEX_BINARY, {.directory = dir.path()});
    ASSERT_TRUE(term.WaitForScreenText(kAskInput)) << term.ScreenText();
    term.Type(std::string(127, 'q'));
    ASSERT_TRUE(term.WaitForScreenText(std::string(50, 'q'))) << term.ScreenText();
    int bells = term.Bells();
    term.Type(c.burst);
    EXPECT_TRUE(term.WaitUntil([&] { return term.Bells() == bells + 1; })) << c.name;
    // Once the burst is taken (the cursor moves after it), a key typed
    // later rings again.
    int column = term.CursorColumn();
    term.Type(KeyBytes(Key::kLeft));
    ASSERT_TRUE(term.WaitUntil([&] { return term.CursorColumn() == column - 1; })) << c.name;
    term.Type("r");
    EXPECT_TRUE(term.WaitUntil([&] { return term.Bells() == bells + 2; })) << c.name;
    term.Type("\r");
    ASSERT_TRUE(term.WaitForScreenText(kAskOutput)) << c.name << "\n" << term.ScreenText();
    EXPECT_EQ(term.Bells(), bells + 2) << c.name;
    term.Type("\r");
    ASSERT_TRUE(term.WaitForExit()) << c.name;
  }
}

TEST(TerminalLineInputTest, TheRefusedCharactersNeverEnterTheName) {
  TempDir dir;
  PtyTerminal term;
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(kAskInput)) << term.ScreenText();
  term.Type(std::string(127, 'q'));
  ASSERT_TRUE(term.WaitForScreenText(std::string(50, 'q'))) << term.ScreenText();
  term.Type(std::string(73, 'r') + "\r");
  ASSERT_TRUE(term.WaitForScreenText(kAskOutput)) << term.ScreenText();
  term.Type("out\r");
  // The message shows the 127 characters taken; no refused key was shown.
  std::string joined;
  ASSERT_TRUE(term.WaitUntil([&] {
    joined.clear();
    for (int row = 1; row <= 25; ++row) joined += term.RowText(row);
    return joined.find("(" + std::string(127, 'q') + ")") != std::string::npos;
  })) << term.ScreenText();
  EXPECT_EQ(joined.find("qr"), std::string::npos) << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0);
}

TEST(TerminalLineInputTest, EditingKeysNeverEnterTheName) {
  struct Typed {
    const char* name;
    std::string keys;
    std::string name_taken;
  } rounds[] = {
      {"left and right", "ou" + KeyBytes(Key::kLeft) + KeyBytes(Key::kRight) + "t.txt\r",
       "out.txt"},
      {"home, end, delete",
       "xbox" + KeyBytes(Key::kHome) + KeyBytes(Key::kDelete) + KeyBytes(Key::kEnd) + ".txt\r",
       "box.txt"},
      {"insert in the middle, ctrl-a, ctrl-e",
       "ac\x01"
       "b\x05" +
           KeyBytes(Key::kLeft) + "d\r",
       "badc"},
      {"ctrl-u, ctrl-k, ctrl-w",
       "junk\x15name old\x17\x08one two\x01\x06\x06\x06\x06\x06\x06\x06\x0b\r", "nameone"},
      {"keys without a character",
       KeyBytes(Key::kF1) + "a" + KeyBytes(Key::kPageUp) + KeyBytes(Key::kInsert) + "\x1b[1;5C" +
           "b\r",
       "ab"},
      // The answer "out" to the output prompt came last, "ab" before it.
      {"up recalls the earlier answers", KeyBytes(Key::kUp) + KeyBytes(Key::kUp) + "\x08X\r", "aX"},
  };
  // Three rounds to a run, so that every round stays on the screen; each
  // run's last round recalls the one before.
  constexpr std::size_t kRoundsPerRun = 3;
  for (std::size_t first = 0; first < std::size(rounds); first += kRoundsPerRun) {
    TempDir dir;
    PtyTerminal term;
    term.Start(PEX_BINARY, {.directory = dir.path()});
    for (std::size_t i = first; i < first + kRoundsPerRun && i < std::size(rounds); ++i) {
      ASSERT_TRUE(AnswerRound(term, rounds[i].keys, static_cast<int>(i - first) + 1))
          << rounds[i].name << "\n"
          << term.ScreenText();
      EXPECT_TRUE(term.WaitForScreenText(Missing(rounds[i].name_taken))) << rounds[i].name << "\n"
                                                                         << term.ScreenText();
    }
    term.Press(Key::kEnter);
    ASSERT_TRUE(term.WaitForExit());
    EXPECT_EQ(term.ExitStatus(), 0);
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
  }
}

TEST(TerminalLineInputTest, ADumbTerminalEditsAtTheEndWithoutControlSequences) {
  TempDir dir;
  PtyTerminal term;
  term.Start(PEX_BINARY, {.environment = {"TERM=dumb"}, .directory = dir.path()});
  ASSERT_TRUE(term.WaitUntil([&] {
    return term.SentBytes().find("[or /T]: ") != std::string::npos;
  })) << term.SentBytes();
  std::size_t prompt_end = term.SentBytes().size();
  // The moves are not taken; Backspace and Ctrl-W still edit the end.
  term.Type("ab" + KeyBytes(Key::kLeft) + KeyBytes(Key::kHome) + "cx\x7f old\x17\x7f\r");
  ASSERT_TRUE(term.WaitUntil([&] {
    return term.SentBytes().find("File to Save to") != std::string::npos;
  })) << term.SentBytes();
  std::string echo = term.SentBytes().substr(prompt_end);
  echo = echo.substr(0, echo.find("File to Save to"));
  EXPECT_EQ(echo.find('\x1b'), std::string::npos) << echo;
  term.Type("out\r");
  ASSERT_TRUE(term.WaitUntil([&] {
    return term.SentBytes().find("Input File (abc) cannot be found") != std::string::npos;
  })) << term.SentBytes();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0);
}

TEST(TerminalLineInputTest, KeysTypedAheadAreEditedLikeAnyOthers) {
  TempDir dir;
  PtyTerminal term;
  // Typed before the prompt: Ctrl-A and Ctrl-E move, then Backspace after
  // the prompt takes back a key typed ahead.
  term.Start(PEX_BINARY, {.directory = dir.path(),
                          .typed_ahead = "bc\x01"
                                         "a\x05"
                                         "dd"});
  ASSERT_TRUE(term.WaitForScreenText(std::string(kAskInput) + "abcdd")) << term.ScreenText();
  term.Type("\x7f\r");
  ASSERT_TRUE(term.WaitForScreenText(kAskOutput)) << term.ScreenText();
  term.Type("out\r");
  ASSERT_TRUE(term.WaitForScreenText(Missing("abcd"))) << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.UnreadInput(), "");
}

TEST(TerminalLineInputTest, KeysTypedAheadBeginTheLine) {
  TempDir dir;
  PtyTerminal term;
  term.Start(PEX_BINARY, {.directory = dir.path()});
  // Typed at once, before the prompt may have come: the first answer all the same.
  term.Type("ahead\r");
  ASSERT_TRUE(term.WaitForScreenText(kAskOutput)) << term.ScreenText();
  term.Type("out\r");
  ASSERT_TRUE(term.WaitForScreenText(Missing("ahead"))) << term.ScreenText();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitStatus(), 0);
}

TEST(TerminalLineInputTest, EndOfFileTypedEndsTheDialogue) {
  TempDir dir;
  PtyTerminal term;
  term.Start(PEX_BINARY, {.directory = dir.path()});
  ASSERT_TRUE(term.WaitForScreenText(kAskInput));
  term.Type("\x04");
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
}

TEST(TerminalLineInputTest, LinesFromAnInputThatIsNoTerminal) {
  TempDir dir;
  dir.Write("answers", "nofile\r\nout\n\n");
  PtyTerminal term;
  term.Start(PEX_BINARY, {.directory = dir.path(), .input_file = dir.File("answers")});
  ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
  EXPECT_EQ(term.ExitStatus(), 0);
  std::string screen = term.ScreenText();
  // No terminal echoed the answers: they are shown after their prompts.
  EXPECT_NE(screen.find(std::string(kAskInput) + "nofile"), std::string::npos) << screen;
  EXPECT_NE(screen.find(std::string(kAskOutput) + "out"), std::string::npos) << screen;
  EXPECT_NE(screen.find(Missing("nofile")), std::string::npos) << screen;

  // Without any input at all the first answer is empty and the dialogue ends.
  RunOptions options;
  options.close_input = true;
  options.directory = dir.path();
  RunResult result = RunBinary(PEX_BINARY, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find(std::string(kAskInput) + "\r\n"), std::string::npos)
      << result.output;
}

}  // namespace
}  // namespace morvenix::tests
