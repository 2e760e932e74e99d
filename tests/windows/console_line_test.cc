// SPDX-License-Identifier: MIT
// A console line read against a fake console: what it does when Ctrl-C
// aborts the read, and with lines longer than the limit.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "services/windows/console_keyboard.h"

namespace morvenix {
namespace {

using Read = ConsoleLineCalls::Read;

// Thrown where the system's console would wait for the process's end.
struct ProcessEnded {};

// What the fake's reads give, in order, and what the keyboard did to it.
struct FakeState {
  std::deque<std::pair<Read, std::wstring>> reads;
  bool interrupted = false;
  std::vector<std::uint32_t> modes;  // every mode set, in order
  int reads_done = 0;
  bool ended = false;
};

class FakeLineCalls : public ConsoleLineCalls {
 public:
  explicit FakeLineCalls(FakeState& state) : state_(state) {}
  void SetMode(std::uint32_t mode) override {
    // Nothing may touch the console once the process is ending.
    EXPECT_FALSE(state_.ended) << "mode " << mode << " set after the end began";
    state_.modes.push_back(mode);
  }
  Read ReadCharacters(wchar_t* chars, std::size_t room, std::size_t& got) override {
    ++state_.reads_done;
    if (state_.reads.empty()) return Read::kEnd;
    auto& [result, text] = state_.reads.front();
    got = std::min(room, text.size());
    text.copy(chars, got);
    const Read given = result;
    text.erase(0, got);
    if (text.empty() || given != Read::kCharacters) state_.reads.pop_front();
    return given;
  }
  bool Interrupted() override { return state_.interrupted; }
  void AwaitEnd() override {
    state_.ended = true;
    throw ProcessEnded{};
  }

 private:
  FakeState& state_;
};

template <typename String>
String Repeated(const String& piece, int times) {
  String text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

constexpr std::uint32_t kFoundMode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                     ENABLE_ECHO_INPUT | ENABLE_EXTENDED_FLAGS | ENABLE_INSERT_MODE;

TEST(ConsoleLineTest, CtrlCInTheReadWaitsForTheEndAndTouchesNothing) {
  FakeState state;
  state.reads = {{Read::kAborted, L""}, {Read::kCharacters, L"late.txt\r\n"}};
  state.interrupted = true;
  {
    ConsoleKeyboard keyboard(std::make_unique<FakeLineCalls>(state), kFoundMode);
    // Neither an empty answer nor the input's end: the dialogue goes on
    // with nothing, and the handler ends the process.
    EXPECT_THROW(keyboard.ReadLine(127), ProcessEnded);
    EXPECT_EQ(state.reads_done, 1);
    // The last mode set is the line mode of the read: the keys' mode after
    // it never lands over the handler's putting back.
    ASSERT_FALSE(state.modes.empty());
    EXPECT_NE(state.modes.back() & ENABLE_LINE_INPUT, 0u);
    // The keyboard's own end is the handler's business here.
    state.ended = false;
  }
}

TEST(ConsoleLineTest, LinesAsTheConsoleGivesThem) {
  struct Case {
    const char* name;
    std::deque<std::pair<Read, std::wstring>> reads;
    std::string bytes;
    bool ended;
    bool too_long;
    std::size_t typed;
  } cases[] = {
      {"a line", {{Read::kCharacters, L"menu.txt\r\n"}}, "menu.txt", false, false, 8},
      {"a line in pieces",
       {{Read::kCharacters, L"me"}, {Read::kCharacters, L"nu.txt\r\n"}},
       "menu.txt",
       false,
       false,
       8},
      {"an abort that no Ctrl-C caused reads again",
       {{Read::kAborted, L""}, {Read::kCharacters, L"menu.txt\r\n"}},
       "menu.txt",
       false,
       false,
       8},
      {"127 characters are kept",
       {{Read::kCharacters, std::wstring(127, L'x') + L"\r\n"}},
       std::string(127, 'x'),
       false,
       false,
       127},
      {"128 are refused, never cut",
       {{Read::kCharacters, std::wstring(128, L'x') + L"\r\n"}},
       "",
       false,
       true,
       128},
      {"a long line is read to its end",
       {{Read::kCharacters, std::wstring(700, L'x') + L"\r\n"}},
       "",
       false,
       true,
       700},
      {"a surrogate pair is one character",
       {{Read::kCharacters, Repeated(std::wstring(L"\xD83D\xDE00"), 127) + L"\r\n"}},
       Repeated(std::string("\xF0\x9F\x98\x80"), 127),
       false,
       false,
       254},
      {"Ctrl-Z is the input's end", {{Read::kCharacters, L"\x1A\r\n"}}, "", true, false, 1},
      {"the console's end", {}, "", true, false, 0},
  };
  for (const Case& c : cases) {
    FakeState state;
    state.reads = c.reads;
    ConsoleKeyboard keyboard(std::make_unique<FakeLineCalls>(state), kFoundMode);
    ConsoleKeyboard::Line line = keyboard.ReadLine(127);
    EXPECT_EQ(line.bytes, c.bytes) << c.name;
    EXPECT_EQ(line.ended, c.ended) << c.name;
    EXPECT_EQ(line.too_long, c.too_long) << c.name;
    EXPECT_EQ(line.typed, c.typed) << c.name;
    // Keys one at a time again after the line.
    ASSERT_FALSE(state.modes.empty()) << c.name;
    EXPECT_EQ(state.modes.back() & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u) << c.name;
  }
}

TEST(ConsoleLineTest, TheModeFoundIsPutBackOnce) {
  FakeState state;
  {
    ConsoleKeyboard keyboard(std::make_unique<FakeLineCalls>(state), kFoundMode);
    keyboard.Restore();
    keyboard.Restore();
  }
  ASSERT_EQ(state.modes.size(), 2u);
  EXPECT_EQ(state.modes.back(), kFoundMode);
}

}  // namespace
}  // namespace morvenix
