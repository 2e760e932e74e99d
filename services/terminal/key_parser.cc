// SPDX-License-Identifier: MIT
#include "services/terminal/key_parser.h"

#include <algorithm>
#include <array>
#include <string>

#include "services/cp437.h"
#include "services/keys.h"
#include "services/text.h"
#include "services/utf8.h"

namespace morvenix {
namespace {

constexpr char kEsc = '\x1b';
// Longest escape sequence waited for; anything longer is no key.
constexpr std::size_t kLongestSequence = 32;

// PC scan codes of the letter keys A to Z, for Alt with a letter.
constexpr std::array<int, 26> kLetterScanCodes = {
    30,  // A
    48,  // B
    46,  // C
    32,  // D
    18,  // E
    33,  // F
    34,  // G
    35,  // H
    23,  // I
    36,  // J
    37,  // K
    38,  // L
    50,  // M
    49,  // N
    24,  // O
    25,  // P
    16,  // Q
    19,  // R
    31,  // S
    20,  // T
    22,  // U
    47,  // V
    17,  // W
    45,  // X
    21,  // Y
    44,  // Z
};

struct TildeKey {
  int number;
  int code;
};

// ESC [ number ~ as xterm, tmux, screen, rxvt and the Linux console send it.
constexpr TildeKey kTildeKeys[] = {
    {1, keys::kHome},      // Home (tmux, screen, Linux console)
    {2, keys::kInsert},    // Insert
    {3, keys::kDelete},    // Delete
    {4, keys::kEnd},       // End (tmux, screen, Linux console)
    {5, keys::kPageUp},    // Page Up
    {6, keys::kPageDown},  // Page Down
    {7, keys::kHome},      // Home (rxvt)
    {8, keys::kEnd},       // End (rxvt)
    {11, keys::kF1},       // F1 (rxvt, old xterm)
    {12, keys::kF1 - 1},   // F2
    {13, keys::kF1 - 2},   // F3
    {14, keys::kF1 - 3},   // F4
    {15, keys::kF1 - 4},   // F5
    {17, keys::kF1 - 5},   // F6
    {18, keys::kF1 - 6},   // F7
    {19, keys::kF1 - 7},   // F8
    {20, keys::kF1 - 8},   // F9
    {21, keys::kF1 - 9},   // F10
    {23, keys::kF11},      // F11
    {24, keys::kF12},      // F12
};

// The final byte of ESC [ x or ESC O x without parameters.
int LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A':
      return keys::kUp;
    case 'B':
      return keys::kDown;
    case 'C':
      return keys::kRight;
    case 'D':
      return keys::kLeft;
    case 'H':
      return keys::kHome;
    case 'F':
      return keys::kEnd;
    case 'P':
      return keys::kF1;
    case 'Q':
      return keys::kF1 - 1;
    case 'R':
      return keys::kF1 - 2;
    case 'S':
      return keys::kF1 - 3;
    default:
      return 0;
  }
}

ParsedKey Key(int code, std::size_t length) {
  return ParsedKey{ParsedKey::Kind::kKey, code, length, {0, 0}};
}

ParsedKey Dropped(std::size_t length) {
  return ParsedKey{ParsedKey::Kind::kDropped, 0, length, {0, 0}};
}

ParsedKey NeedMore() { return ParsedKey{}; }

// A decimal number of one to five digits; -1 otherwise.
int Number(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

ParsedKey ParseCharacter(std::string_view bytes, bool more_may_follow,
                         const KeyParserOptions& options) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  if (lead == 0x7F) return Key(keys::kBackspace, 1);
  if (lead == 0) return Key(keys::kNul, 1);
  std::size_t length = options.utf8 ? Utf8Length(lead) : 0;
  if (length == 0) return Key(lead, 1);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return more_may_follow ? NeedMore() : Key(lead, 1);
    if (!Utf8Continues(lead, i, static_cast<unsigned char>(bytes[i]))) return Key(lead, 1);
  }
  std::string cp437 = Utf8ToCp437(bytes.substr(0, length));
  return Key(static_cast<unsigned char>(cp437[0]), length);
}

// ESC [ [ x: the Linux console's F1 to F5.
ParsedKey ParseLinuxFunctionKey(std::string_view bytes, bool more_may_follow) {
  if (bytes.size() < 4) return more_may_follow ? NeedMore() : Dropped(bytes.size());
  char final_byte = bytes[3];
  if (final_byte >= 'A' && final_byte <= 'E') return Key(keys::kF1 - (final_byte - 'A'), 4);
  if (final_byte >= 0x40 && final_byte <= 0x7E) return Dropped(4);
  return Dropped(3);
}

// ESC [ or ESC O (two bytes of introducer) followed by parameter bytes,
// intermediate bytes and a final byte.
ParsedKey ParseSequence(std::string_view bytes, bool more_may_follow,
                        const KeyParserOptions& options) {
  bool csi = bytes[1] == '[';
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  std::size_t parameters_end = i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  std::size_t intermediates_end = i;
  if (i >= bytes.size()) {
    if (more_may_follow && i < kLongestSequence) return NeedMore();
    // Alt with O is the one two-byte form with a code of its own.
    if (!csi && i == 2) return Key(-kLetterScanCodes['O' - 'A'], 2);
    ParsedKey dropped = Dropped(i);
    dropped.continues = more_may_follow;
    return dropped;
  }
  char final_byte = bytes[i];
  // A byte that cannot belong here ends the sequence before it; that byte
  // starts the next key.
  if (final_byte < 0x40 || final_byte > 0x7E) return Dropped(i);
  std::size_t length = i + 1;
  std::string_view parameters = bytes.substr(2, parameters_end - 2);
  if (intermediates_end != parameters_end) return Dropped(length);

  if (csi && final_byte == 'R' && options.expect_cursor_report) {
    std::size_t separator = parameters.find(';');
    if (separator != std::string_view::npos) {
      int row = Number(parameters.substr(0, separator));
      int column = Number(parameters.substr(separator + 1));
      if (row > 0 && column > 0) {
        return ParsedKey{ParsedKey::Kind::kCursorReport, 0, length, {row, column}};
      }
    }
  }
  if (csi && final_byte == '~') {
    int number = Number(parameters);
    for (const TildeKey& key : kTildeKeys) {
      if (key.number == number) return Key(key.code, length);
    }
    return Dropped(length);
  }
  // ESC [ 1 A is the unmodified form some terminals send.
  if (parameters.empty() || (csi && parameters == "1")) {
    int code = LetterKey(final_byte);
    if (code != 0) return Key(code, length);
  }
  return Dropped(length);
}

}  // namespace

std::string ContinuedSequence(std::string_view dropped) {
  if (dropped.size() < 2) return std::string(dropped);
  // A ";" first among the parameters makes no number, no cursor report and no
  // unmodified key whatever follows; after an intermediate byte (a blank) no
  // sequence is a key.
  bool intermediates = std::any_of(dropped.begin() + 2, dropped.end(),
                                   [](char c) { return c >= 0x20 && c <= 0x2F; });
  return std::string(dropped.substr(0, 2)) + (intermediates ? " " : ";");
}

ParsedKey ParseKey(std::string_view bytes, bool more_may_follow, const KeyParserOptions& options) {
  if (bytes.empty()) return NeedMore();
  if (bytes[0] != kEsc) return ParseCharacter(bytes, more_may_follow, options);
  if (bytes.size() == 1) return more_may_follow ? NeedMore() : Key(keys::kEscape, 1);
  unsigned char second = static_cast<unsigned char>(bytes[1]);
  if (second == '[' && bytes.size() >= 3 && bytes[2] == '[') {
    return ParseLinuxFunctionKey(bytes, more_may_follow);
  }
  if (second == '[' || second == 'O') return ParseSequence(bytes, more_may_follow, options);
  // Escape pressed twice: the first is a key, the second starts afresh.
  if (second == kEsc) return Key(keys::kEscape, 1);
  if (IsAsciiLetter(second)) return Key(-kLetterScanCodes[(second | 0x20) - 'a'], 2);
  // Alt with any other key has no code here: drop both, the key whole.
  ParsedKey rest = ParseKey(bytes.substr(1), more_may_follow, options);
  if (rest.kind == ParsedKey::Kind::kNeedMore) return rest;
  return Dropped(1 + rest.length);
}

}  // namespace morvenix
