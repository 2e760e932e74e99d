// An escape sequence longer than any key is dropped whole however it arrives:
// all at once, or a byte at a time as a terminal gives it, when the start is
// dropped before its end has come. None of its bytes becomes a key (a final
// "Y" would otherwise answer a question).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "services/key_parser.h"
#include "services/terminal_keyboard.h"

namespace morvenix {
namespace {

struct Case {
  const char* name;
  std::string sequence;
};

std::vector<Case> LongSequences() {
  return {
      {"digits, then a letter", "\x1b[" + std::string(40, '1') + "Y"},
      {"digits, then a tilde", "\x1b[" + std::string(60, '2') + "~"},
      {"parameters and intermediates", "\x1b[1;2" + std::string(40, '/') + "Y"},
      {"intermediates, then a parameter byte", "\x1b[" + std::string(40, ' ') + "5"},
      {"SS3 with parameters", "\x1bO" + std::string(35, ';') + "P"},
      {"several times the longest", "\x1b[" + std::string(200, '9') + "A"},
  };
}

// The keys of `bytes` given to the parser one byte at a time, as the keyboard
// settles them while more may follow, and the end settled at last.
std::vector<int> KeysByteByByte(const std::string& bytes) {
  std::vector<int> keys;
  std::string pending;
  auto drain = [&](bool more) {
    while (!pending.empty()) {
      ParsedKey key = ParseKey(pending, more, KeyParserOptions{});
      if (key.kind == ParsedKey::Kind::kNeedMore) return;
      if (key.kind == ParsedKey::Kind::kKey) keys.push_back(key.code);
      pending.replace(
          0, key.length,
          key.continues ? ContinuedSequence(pending.substr(0, key.length)) : std::string());
    }
  };
  for (char c : bytes) {
    pending += c;
    drain(true);
    EXPECT_LT(pending.size(), 40u) << "bytes held while waiting";
  }
  drain(false);
  return keys;
}

TEST(LongSequenceTest, DroppedWholeByTheParserByteByByte) {
  for (const Case& c : LongSequences()) {
    // The sequence between two keys: "5" after an intermediate is a key of
    // its own, as it is when all bytes are there at once.
    std::vector<int> expected = {'a'};
    if (c.sequence.back() == '5') expected.push_back('5');
    expected.push_back('b');
    EXPECT_EQ(KeysByteByByte("a" + c.sequence + "b"), expected) << c.name;
  }
}

TEST(LongSequenceTest, DroppedWholeByTheKeyboardFromATerminal) {
  for (const Case& c : LongSequences()) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string typed = "a" + c.sequence + "b";
    ASSERT_EQ(write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    close(fds[1]);
    // As from a terminal: one byte per read.
    TerminalKeyboard keyboard(fds[0], true, true);
    std::vector<int> keys;
    while (keyboard.WaitForKey()) keys.push_back(keyboard.PollKey());
    std::vector<int> expected = {'a'};
    if (c.sequence.back() == '5') expected.push_back('5');
    expected.push_back('b');
    EXPECT_EQ(keys, expected) << c.name;
    close(fds[0]);
  }
}

}  // namespace
}  // namespace morvenix
