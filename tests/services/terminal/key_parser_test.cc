// SPDX-License-Identifier: MIT
#include "services/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/keys.h"
#include "tests/services/terminal/long_sequences.h"

namespace morvenix {
namespace {

using Kind = ParsedKey::Kind;

// The codes of F1 to F10 run downwards, so kF(3) is kF1 - 2. F11 and F12 lie outside that run and
// have constants of their own; n must be 1 to 12, as any greater value also gives F12.
constexpr int kF(int n) {
  return n <= 10 ? keys::kF1 - (n - 1) : n == 11 ? keys::kF11 : keys::kF12;
}

// One row serves two tests: the whole string must give the key, and each shorter part of it must
// wait.
struct KeyCase {
  const char* name;
  std::string bytes;
  int code;
  std::size_t length = 0;  // bytes taken; 0 for all of them
};

// Every sequence arrives whole, as a terminal sends one key.
const KeyCase kKeyCases[] = {
    // xterm and tmux, normal and application cursor modes.
    {"xterm F1", "\x1bOP", kF(1)},
    {"xterm F2", "\x1bOQ", kF(2)},
    {"xterm F3", "\x1bOR", kF(3)},
    {"xterm F4", "\x1bOS", kF(4)},
    {"xterm F5", "\x1b[15~", kF(5)},
    {"xterm F6", "\x1b[17~", kF(6)},
    {"xterm F7", "\x1b[18~", kF(7)},
    {"xterm F8", "\x1b[19~", kF(8)},
    {"xterm F9", "\x1b[20~", kF(9)},
    {"xterm F10", "\x1b[21~", kF(10)},
    {"xterm F11", "\x1b[23~", kF(11)},
    {"xterm F12", "\x1b[24~", kF(12)},
    {"rxvt F1", "\x1b[11~", kF(1)},
    {"rxvt F2", "\x1b[12~", kF(2)},
    {"rxvt F3", "\x1b[13~", kF(3)},
    {"rxvt F4", "\x1b[14~", kF(4)},
    {"xterm Up", "\x1b[A", keys::kUp},
    {"xterm Down", "\x1b[B", keys::kDown},
    {"xterm Right", "\x1b[C", keys::kRight},
    {"xterm Left", "\x1b[D", keys::kLeft},
    {"application Up", "\x1bOA", keys::kUp},
    {"application Down", "\x1bOB", keys::kDown},
    {"application Right", "\x1bOC", keys::kRight},
    {"application Left", "\x1bOD", keys::kLeft},
    {"xterm Home", "\x1b[H", keys::kHome},
    {"xterm End", "\x1b[F", keys::kEnd},
    {"application Home", "\x1bOH", keys::kHome},
    {"application End", "\x1bOF", keys::kEnd},
    {"tmux, screen and Linux console Home", "\x1b[1~", keys::kHome},
    {"tmux, screen and Linux console End", "\x1b[4~", keys::kEnd},
    {"rxvt Home", "\x1b[7~", keys::kHome},
    {"rxvt End", "\x1b[8~", keys::kEnd},
    {"Insert", "\x1b[2~", keys::kInsert},
    {"Delete", "\x1b[3~", keys::kDelete},
    {"Page Up", "\x1b[5~", keys::kPageUp},
    {"Page Down", "\x1b[6~", keys::kPageDown},
    // The Linux console.
    {"console F1", "\x1b[[A", kF(1)},
    {"console F2", "\x1b[[B", kF(2)},
    {"console F3", "\x1b[[C", kF(3)},
    {"console F4", "\x1b[[D", kF(4)},
    {"console F5", "\x1b[[E", kF(5)},
    // Alt with a letter, either case.
    {"Alt-A",
     "\x1b"
     "a",
     -30},
    {"Alt-X", "\x1bx", -45},
    {"Alt-Shift-Q", "\x1bQ", -16},
    {"Alt-M", "\x1bm", -50},
    // Character keys.
    {"letter", "a", 'a'},
    {"Enter", "\r", keys::kEnter},
    {"Ctrl-J", "\n", 10},
    {"Backspace as DEL", "\x7f", keys::kBackspace},
    {"Backspace as Ctrl-H", "\b", keys::kBackspace},
    {"Tab", "\t", 9},
    {"Ctrl-A", "\x01", 1},
    {"Ctrl-Space", std::string(1, '\0'), -3},
    {"UTF-8 e acute", "\u00e9", 0x82},
    {"UTF-8 box drawing", "\u2500", 0xC4},
    {"UTF-8 outside the code page", "\u20ac", '?'},
    {"invalid byte passes", "\xff", 0xFF},
    {"bad continuation gives the lead byte", "\xc3(", 0xC3, 1},
};

TEST(KeyParserTest, WholeSequencesGiveTheirCodes) {
  for (const KeyCase& c : kKeyCases) {
    // More bytes may follow here, so a complete key has to be known by its own bytes, without
    // waiting for a pause.
    ParsedKey key = ParseKey(c.bytes, true, KeyParserOptions{});
    EXPECT_EQ(key.kind, Kind::kKey) << c.name;
    EXPECT_EQ(key.code, c.code) << c.name;
    // "\x1b[15~" must take all 5 bytes, while "\xc3(" takes 1 and leaves the "(" to be read as the
    // next key.
    EXPECT_EQ(key.length, c.length != 0 ? c.length : c.bytes.size()) << c.name;
  }
}

// A read may end anywhere inside a sequence. For "\x1b[15~" the parts of 1 to 4 bytes must all
// wait; otherwise the first byte would count as Escape and the rest as typed characters.
TEST(KeyParserTest, EveryPrefixOfASequenceWaitsForTheRest) {
  for (const KeyCase& c : kKeyCases) {
    // Here the string holds more than the one key, so its parts are not the beginnings of a single
    // sequence.
    if (c.length != 0) continue;
    for (std::size_t n = 1; n < c.bytes.size(); ++n) {
      EXPECT_EQ(ParseKey(c.bytes.substr(0, n), true, KeyParserOptions{}).kind, Kind::kNeedMore)
          << c.name << " after " << n << " bytes";
    }
  }
}

// The same bytes are parsed twice: they wait while more may follow, and are settled once nothing
// more is expected. "\x1b" then becomes Escape, but "\x1b[1" is dropped with all 3 bytes, so that
// its "1" is not taken for a typed digit.
TEST(KeyParserTest, SettlesWhatStaysUnfinished) {
  struct Case {
    const char* name;
    std::string bytes;
    Kind kind;
    int code;
    std::size_t length;
  } cases[] = {
      {"lone Escape", "\x1b", Kind::kKey, keys::kEscape, 1},
      {"Alt-O is no sequence start after the pause", "\x1bO", Kind::kKey, -24, 2},
      {"Alt-[ is dropped", "\x1b[", Kind::kDropped, 0, 2},
      {"half a sequence is dropped whole", "\x1b[1", Kind::kDropped, 0, 3},
      {"half a console key is dropped whole", "\x1b[[", Kind::kDropped, 0, 3},
      {"half a UTF-8 character gives its first byte", "\xe2\x94", Kind::kKey, 0xE2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseKey(c.bytes, true, KeyParserOptions{}).kind, Kind::kNeedMore) << c.name;
    ParsedKey key = ParseKey(c.bytes, false, KeyParserOptions{});
    EXPECT_EQ(key.kind, c.kind) << c.name;
    EXPECT_EQ(key.code, c.code) << c.name;
    EXPECT_EQ(key.length, c.length) << c.name;
  }
}

// The length tells the caller where the next key starts: "\x1bOPa" gives F1 with 3 bytes and
// leaves the "a". A second Escape settles the first at once, though a lone one would wait.
TEST(KeyParserTest, TakesOneKeyAndLeavesTheNext) {
  struct Case {
    const char* name;
    std::string bytes;
    int code;
    std::size_t length;
  } cases[] = {
      {"Escape twice", "\x1b\x1b", keys::kEscape, 1},   {"F1 then a letter", "\x1bOPa", kF(1), 3},
      {"Up then Down", "\x1b[A\x1b[B", keys::kUp, 3},   {"letter then F1", "a\x1bOP", 'a', 1},
      {"console F5 then Enter", "\x1b[[E\r", kF(5), 4},
  };
  for (const Case& c : cases) {
    ParsedKey key = ParseKey(c.bytes, true, KeyParserOptions{});
    EXPECT_EQ(key.kind, Kind::kKey) << c.name;
    EXPECT_EQ(key.code, c.code) << c.name;
    EXPECT_EQ(key.length, c.length) << c.name;
  }
}

// The length matters as much as the kind, since a byte left over would come out as a key. A
// sequence that is cut short gives up only its own bytes: "\x1b[2\x1b[A" loses 3, and the Up key
// behind them survives.
TEST(KeyParserTest, DropsUnknownSequencesWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t length;
  } cases[] = {
      {"Ctrl-Up", "\x1b[1;5A", 6},
      {"Shift-F5", "\x1b[15;2~", 7},
      {"modified F1 in SS3 form", "\x1bO2P", 4},
      {"keypad Enter", "\x1bOM", 3},
      {"unknown tilde number", "\x1b[99~", 5},
      {"bracketed paste start", "\x1b[200~", 6},
      {"back tab", "\x1b[Z", 3},
      {"private parameters", "\x1b[?1;2c", 7},
      {"intermediate byte", "\x1b[1 q", 5},
      {"console key out of range", "\x1b[[Z", 4},
      {"Alt-Enter", "\x1b\r", 2},
      {"Alt-digit",
       "\x1b"
       "1",
       2},
      {"Alt with a UTF-8 character", "\x1b\u00e9", 3},
      {"late cursor report", "\x1b[12;40R", 8},
      {"sequence cut by a control byte", "\x1b[1\x03", 3},
      {"sequence cut by a new Escape", "\x1b[2\x1b[A", 3},
  };
  for (const Case& c : cases) {
    ParsedKey key = ParseKey(c.bytes, true, KeyParserOptions{});
    EXPECT_EQ(key.kind, Kind::kDropped) << c.name;
    EXPECT_EQ(key.length, c.length) << c.name;
  }
}

// These 42 bytes have no final byte, yet the parser must not go on waiting: without a limit,
// endless digits would hold back every later key.
TEST(KeyParserTest, DropsOverlongSequences) {
  std::string endless = "\x1b[" + std::string(40, '1');
  ParsedKey key = ParseKey(endless, true, KeyParserOptions{});
  EXPECT_EQ(key.kind, Kind::kDropped);
  EXPECT_EQ(key.length, endless.size());
}

// The keys of `bytes` given to the parser one byte at a time, as the keyboard
// settles them while more may follow, and the end settled at last.
std::vector<int> KeysByteByByte(const std::string& bytes) {
  std::vector<int> keys;
  std::string pending;
  // Takes keys from the front of `pending` until it is empty or its start needs more bytes, which
  // then stay there for the next call.
  auto drain = [&](bool more) {
    while (!pending.empty()) {
      ParsedKey key = ParseKey(pending, more, KeyParserOptions{});
      if (key.kind == ParsedKey::Kind::kNeedMore) return;
      if (key.kind == ParsedKey::Kind::kKey) keys.push_back(key.code);
      // When a dropped sequence has not ended yet, ContinuedSequence puts a start back in its
      // place, so that the bytes still to come are dropped with it. Erasing it outright would turn
      // the remaining digits and the final letter into keys.
      pending.replace(
          0, key.length,
          key.continues ? ContinuedSequence(pending.substr(0, key.length)) : std::string());
    }
  };
  for (char c : bytes) {
    pending += c;
    drain(true);
    // Checked after each byte, so a long sequence must be dropped in pieces and not collected
    // until its end.
    EXPECT_LT(pending.size(), 40u) << "bytes held while waiting";
  }
  // No byte follows now, so whatever still waits is settled as a key or dropped.
  drain(false);
  return keys;
}

// The "a" and "b" on either side show that the drop neither starts too early nor swallows the key
// after the sequence.
TEST(KeyParserTest, DropsOverlongSequencesWholeByteByByte) {
  for (const tests::LongSequence& c : tests::LongSequences()) {
    EXPECT_EQ(KeysByteByByte("a" + c.sequence + "b"), tests::KeysAround(c)) << c.name;
  }
}

// The answer to a cursor query has the form of a key sequence, so the option decides how it is
// read.
TEST(KeyParserTest, ReadsCursorReportsOnlyWhenOneIsAwaited) {
  KeyParserOptions awaiting;
  awaiting.expect_cursor_report = true;
  ParsedKey report = ParseKey("\x1b[12;40Rx", true, awaiting);
  EXPECT_EQ(report.kind, Kind::kCursorReport);
  EXPECT_EQ(report.report, (CellPosition{12, 40}));
  // The report ends with its "R" after 8 bytes; the "x" behind it stays for the next call.
  EXPECT_EQ(report.length, 8u);

  // With no report awaited the same bytes are dropped, so an answer that comes late types nothing.
  EXPECT_EQ(ParseKey("\x1b[12;40R", true, KeyParserOptions{}).kind, Kind::kDropped);
  // Keys around the answer stay keys.
  EXPECT_EQ(ParseKey("\x1bOP", true, awaiting).code, kF(1));
  // F3 may end in "R" too. Without the two numbers it is no report, even while one is awaited.
  EXPECT_EQ(ParseKey("\x1b[R", true, awaiting).code, kF(3));
}

// With UTF-8 off, the two bytes of an e acute are two keys: the first call gives 0xC3 and takes 1
// byte, where the default options would take both and give 0x82.
TEST(KeyParserTest, TakesBytesAsTheyAreOutsideUtf8) {
  KeyParserOptions bytes;
  bytes.utf8 = false;
  ParsedKey key = ParseKey("\xc3\xa9", true, bytes);
  EXPECT_EQ(key.kind, Kind::kKey);
  EXPECT_EQ(key.code, 0xC3);
  EXPECT_EQ(key.length, 1u);
}

}  // namespace
}  // namespace morvenix
