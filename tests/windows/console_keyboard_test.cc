// SPDX-License-Identifier: MIT
#include "services/windows/console_keyboard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "services/keys.h"
#include "tests/windows/std_handle.h"

namespace morvenix {
namespace {

using tests::PipedStdHandle;

// Checks the keyboard at three levels: the pure mapping from a key event to a code, then lines and
// keys read from a pipe, then the same from a real console's input buffer. The pipe tests set up
// standard input before making the keyboard, which must find no console there. The console tests
// inject their own key records and are skipped where there is no console.
TEST(KeyCodeTest, ConsoleKeyEventsAsTheContractsCodes) {
  // A character gives its code page 437 byte, and a key without one mostly its negated scan code:
  // F10 has scan 0x44, so -68. Alt turns even a letter into its scan code, but right Alt with left
  // Ctrl is AltGr and keeps the character.
  struct Case {
    const char* name;
    bool down;
    wchar_t character;
    WORD virtual_key;
    WORD scan;
    DWORD control;
    int code;
  } cases[] = {
      {"a letter", true, L'a', 'A', 0x1E, 0, 'a'},
      {"Enter", true, L'\r', VK_RETURN, 0x1C, 0, keys::kEnter},
      {"Backspace", true, L'\b', VK_BACK, 0x0E, 0, keys::kBackspace},
      {"Escape", true, L'\x1B', VK_ESCAPE, 0x01, 0, keys::kEscape},
      {"F1", true, 0, VK_F1, 0x3B, 0, keys::kF1},
      {"F10", true, 0, VK_F10, 0x44, 0, -68},
      {"F11 has the extended keyboard's code", true, 0, VK_F11, 0x57, 0, keys::kF11},
      {"F12 too", true, 0, VK_F12, 0x58, 0, keys::kF12},
      {"Up on the grey keys", true, 0, VK_UP, 0x48, ENHANCED_KEY, keys::kUp},
      {"Delete", true, 0, VK_DELETE, 0x53, ENHANCED_KEY, keys::kDelete},
      {"Page Down", true, 0, VK_NEXT, 0x51, 0, keys::kPageDown},
      {"Alt with a letter gives its scan code", true, L'x', 'X', 0x2D, LEFT_ALT_PRESSED, -0x2D},
      {"AltGr types its character", true, L'@', 'Q', 0x10, RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED,
       '@'},
      {"an accented letter in code page 437", true, L'\u00E9', 0xDE, 0x28, 0, 130},
      {"a box drawing", true, L'\u2554', 0, 0, 0, 201},
      {"a character that code page 437 lacks", true, L'\u20AC', 0, 0x12, 0, '?'},
      {"a release gives nothing", false, L'a', 'A', 0x1E, 0, 0},
      {"Shift alone gives nothing", true, 0, VK_SHIFT, 0x2A, SHIFT_PRESSED, 0},
      {"Ctrl alone gives nothing", true, 0, VK_CONTROL, 0x1D, LEFT_CTRL_PRESSED, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeOf(c.down, c.character, c.virtual_key, c.scan, c.control), c.code) << c.name;
  }
}

TEST(PipedKeyboardTest, LinesEndAtLfWithACrBeforeItDropped) {
  PipedStdHandle input(STD_INPUT_HANDLE);
  input.Send("menu.txt\r\nmenu.asc\n" + std::string(300, 'x') + "\nlast");
  // Closing the sending end is what lets "last", which has no LF, come back as a line with the end
  // marked.
  input.CloseOther();
  ConsoleKeyboard keyboard;
  ASSERT_FALSE(keyboard.is_console());
  EXPECT_EQ(keyboard.ReadLine(127).bytes, "menu.txt");
  EXPECT_EQ(keyboard.ReadLine(127).bytes, "menu.asc");
  // From a pipe a line is taken whole: the caller cuts what it shows.
  EXPECT_EQ(keyboard.ReadLine(127).bytes, std::string(300, 'x'));
  ConsoleKeyboard::Line last = keyboard.ReadLine(127);
  EXPECT_EQ(last.bytes, "last");
  EXPECT_TRUE(last.ended);
  EXPECT_TRUE(keyboard.ReadLine(127).ended);
}

// The two bytes of the accented letter make one key, 130 in code page 437. 0xFF cannot start a
// UTF-8 character and comes through as itself. After that PollKey gives 0, and WaitForKey tells
// the end by returning false.
TEST(PipedKeyboardTest, KeysAreUtf8CharactersThenTheEnd) {
  PipedStdHandle input(STD_INPUT_HANDLE);
  input.Send("a\xC3\xA9\xFF");
  input.CloseOther();
  ConsoleKeyboard keyboard;
  ASSERT_TRUE(keyboard.WaitForKey());
  EXPECT_EQ(keyboard.PollKey(), 'a');
  EXPECT_EQ(keyboard.PollKey(), 130);
  EXPECT_EQ(keyboard.PollKey(), 0xFF);
  EXPECT_EQ(keyboard.PollKey(), 0);
  EXPECT_FALSE(keyboard.WaitForKey());
}

TEST(PipedKeyboardTest, PollingAnOpenPipeDoesNotWait) {
  PipedStdHandle input(STD_INPUT_HANDLE);
  ConsoleKeyboard keyboard;
  // The pipe is empty but its sender is still open, where a plain read would block; 0 means no key
  // yet.
  EXPECT_EQ(keyboard.PollKey(), 0);
  input.Send("k");
  EXPECT_EQ(keyboard.PollKey(), 'k');
}

// The console's own input buffer, where a console is attached (the tests'
// run in a pseudo-terminal has one).
class ConsoleInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD mode = 0;
    input_ = GetStdHandle(STD_INPUT_HANDLE);
    // GetConsoleMode fails on a handle that is not a console, which makes it the test for one. The
    // flush keeps earlier keys out of the counts.
    if (!GetConsoleMode(input_, &mode)) GTEST_SKIP() << "no console";
    FlushConsoleInputBuffer(input_);
  }
  // Writes a single record even when repeat is above 1; a release needs a call of its own with
  // down false.
  void Press(wchar_t character, WORD virtual_key, WORD scan, bool down = true, WORD repeat = 1) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = repeat;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.wVirtualScanCode = scan;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    DWORD done = 0;
    WriteConsoleInputW(input_, &record, 1, &done);
  }
  // Counts records, not keys: releases and lone Shift presses are included.
  DWORD Waiting() {
    DWORD count = 0;
    GetNumberOfConsoleInputEvents(input_, &count);
    return count;
  }
  HANDLE input_ = nullptr;
};

TEST_F(ConsoleInputTest, KeysAreTakenOneByOneAndTheRestStays) {
  ConsoleKeyboard keyboard;
  EXPECT_EQ(keyboard.PollKey(), 0);
  Press(0, VK_SHIFT, 0x2A);
  Press(L'a', 'A', 0x1E);
  Press(L'a', 'A', 0x1E, false);
  Press(0, VK_F1, 0x3B);
  Press(L'z', 'Z', 0x2C);
  // Of the five records, Shift and the release of "a" yield no key and are passed over on the way
  // to "a" and F1, which leaves just the "z".
  ASSERT_TRUE(keyboard.WaitForKey());
  EXPECT_EQ(keyboard.PollKey(), 'a');
  EXPECT_EQ(keyboard.PollKey(), keys::kF1);
  // The last key is left for whoever reads the console next.
  EXPECT_EQ(Waiting(), 1u);
  // Takes out the "z", which would otherwise stay in the shared console buffer.
  FlushConsoleInputBuffer(input_);
}

TEST_F(ConsoleInputTest, ARepeatedKeyCountsAsOftenAsItRepeats) {
  ConsoleKeyboard keyboard;
  // One record stands for three presses, so the keyboard has to hold the remaining two between
  // polls.
  Press(L'q', 'Q', 0x10, true, 3);
  EXPECT_EQ(keyboard.PollKey(), 'q');
  EXPECT_EQ(keyboard.PollKey(), 'q');
  EXPECT_EQ(keyboard.PollKey(), 'q');
  EXPECT_EQ(keyboard.PollKey(), 0);
}

TEST_F(ConsoleInputTest, LinesWithTheConsolesOwnEditingUpTo127Characters) {
  ConsoleKeyboard keyboard;
  auto type = [&](const std::wstring& text) {
    for (wchar_t c : text) {
      const WORD key = c == L'\r' ? VK_RETURN : c == L'\b' ? VK_BACK : 0;
      Press(c, key, 0);
      Press(c, key, 0, false);
    }
  };
  // The two backspaces take "zt" off "menu.tzt", and "xt" completes "menu.txt".
  type(L"menu.tzt\b\bxt\r");
  EXPECT_EQ(keyboard.ReadLine(127).bytes, "menu.txt");
  type(std::wstring(200, L'x') + L"\r" + L"caf\u00E9\r");
  // A longer line is refused whole, never cut into another name, and
  // nothing of it is left as the next.
  ConsoleKeyboard::Line refused = keyboard.ReadLine(127);
  EXPECT_TRUE(refused.too_long);
  EXPECT_EQ(refused.bytes, "");
  // The count covers all 200 characters, without the Enter, though none are returned.
  EXPECT_EQ(refused.typed, 200u);
  // Lines come back in UTF-8, so the accented letter is two bytes here, not the 130 that PollKey
  // gives for it.
  EXPECT_EQ(keyboard.ReadLine(127).bytes, "caf\xC3\xA9");
  // Ctrl+Z at the start of a line marks the end of input.
  type(L"\x1A\r");
  ConsoleKeyboard::Line end = keyboard.ReadLine(127);
  EXPECT_TRUE(end.ended);
  EXPECT_EQ(end.bytes, "");
  // Keys again one at a time afterwards.
  DWORD mode = 0;
  GetConsoleMode(input_, &mode);
  EXPECT_EQ(mode & ENABLE_LINE_INPUT, 0u);
}

TEST_F(ConsoleInputTest, TheModeIsPutBackAsItWasFound) {
  DWORD found = 0;
  GetConsoleMode(input_, &found);
  {
    // The inner scope makes the destructor run before the mode is read again.
    ConsoleKeyboard keyboard;
    DWORD during = 0;
    GetConsoleMode(input_, &during);
    EXPECT_EQ(during & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
    // Processed input stays on, so the system still handles Ctrl+C itself.
    EXPECT_NE(during & ENABLE_PROCESSED_INPUT, 0u);
  }
  DWORD after = 0;
  GetConsoleMode(input_, &after);
  // The whole mode is compared, not just the bits checked above.
  EXPECT_EQ(after, found);
}

}  // namespace
}  // namespace morvenix
