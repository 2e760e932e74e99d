// SPDX-License-Identifier: MIT
// The key parser on arbitrary bytes, fed the way the keyboard feeds it: in
// pieces as they arrive, each key settled as soon as it is whole, and at each
// pause (and at the input's end) whatever is unfinished settled for good.
// Properties: the same keys whatever the pieces, given the same pauses (no key
// is taken before it is whole, and a sequence longer than any key is dropped
// whole however it arrives); every byte is taken exactly once; nothing is
// waited for past a few bytes; no code is 0 and every code is a character 1
// to 255, NUL's -3 or minus a known scan code; only an Escape starts a
// dropped key or a key without a character; and bytes without an Escape give
// exactly their characters, decoded as UTF-8 the same way as arguments and
// lines are.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "services/console.h"
#include "services/cp437.h"
#include "services/terminal/key_parser.h"
#include "tests/fuzz/fuzz_input.h"

namespace morvenix {
namespace {

constexpr std::size_t kLongestInput = 4096;

struct Event {
  ParsedKey::Kind kind;
  int code;
  std::size_t length;
  int row;
  int column;
  bool operator==(const Event& o) const {
    return std::tie(kind, code, length, row, column) ==
           std::tie(o.kind, o.code, o.length, o.row, o.column);
  }
};

// A piece of input, and whether the pause after it passes before more comes.
struct Piece {
  std::size_t size;
  bool pause;
};

const std::set<int>& AllowedCodes() {
  static const std::set<int> codes = [] {
    std::set<int> c;
    for (int code = 1; code <= 255; ++code) c.insert(code);
    c.insert(-3);                                             // NUL, as on the PC
    for (int scan = 59; scan <= 68; ++scan) c.insert(-scan);  // F1 to F10
    for (int scan : {133, 134, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83}) c.insert(-scan);
    // Alt with a letter: the scan codes of the letter keys.
    for (int scan = 16; scan <= 25; ++scan) c.insert(-scan);
    for (int scan = 30; scan <= 38; ++scan) c.insert(-scan);
    for (int scan = 44; scan <= 50; ++scan) c.insert(-scan);
    return c;
  }();
  return codes;
}

// Parses everything in `pending` that is whole; with `settle`, also what is
// not (a pause has passed or the input ended).
void Drain(std::string& pending, bool settle, const KeyParserOptions& options,
           std::vector<Event>& events, std::size_t& taken) {
  while (!pending.empty()) {
    ParsedKey key = ParseKey(pending, !settle, options);
    if (key.kind == ParsedKey::Kind::kNeedMore) {
      FUZZ_CHECK(!settle);
      FUZZ_CHECK(key.length == 0);
      // A key is never waited for past a few bytes.
      FUZZ_CHECK(pending.size() < 32);
      return;
    }
    FUZZ_CHECK(key.length >= 1 && key.length <= pending.size());
    const bool escape = pending[0] == '\x1b';
    switch (key.kind) {
      case ParsedKey::Kind::kKey:
        FUZZ_CHECK(key.code != 0);
        FUZZ_CHECK(AllowedCodes().count(key.code) == 1);
        // A key without a character comes only from an Escape sequence; an
        // Escape sequence gives no character but Escape itself.
        if (key.code < 0 && key.code != -3) FUZZ_CHECK(escape);
        if (escape && key.code > 0) FUZZ_CHECK(key.code == keys::kEscape && key.length == 1);
        break;
      case ParsedKey::Kind::kDropped:
        FUZZ_CHECK(escape);
        break;
      case ParsedKey::Kind::kCursorReport:
        FUZZ_CHECK(escape && options.expect_cursor_report);
        FUZZ_CHECK(key.report.row > 0 && key.report.column > 0);
        break;
      case ParsedKey::Kind::kNeedMore:
        break;
    }
    // No shorter part of the same bytes is a key of its own: arriving byte by
    // byte, it would have been taken before the rest came. (The start of a
    // long sequence that is dropped may be dropped before its end comes.)
    // Past the longest key every part is alike: a few of them tell.
    for (std::size_t n = 1; n < key.length; n = n < 40 ? n + 1 : std::max(n + 1, key.length - 1)) {
      ParsedKey part = ParseKey(std::string_view(pending).substr(0, n), true, options);
      FUZZ_CHECK(part.kind == ParsedKey::Kind::kNeedMore ||
                 (key.kind == ParsedKey::Kind::kDropped && part.continues && part.length == n));
    }
    if (key.kind != ParsedKey::Kind::kDropped) {
      events.push_back({key.kind, key.code, key.length, key.report.row, key.report.column});
    }
    // A sequence longer than any key that goes on is dropped in parts, as
    // the keyboard does: a short stand-in keeps the place of what is gone.
    std::string continued;
    if (key.continues) {
      FUZZ_CHECK(key.kind == ParsedKey::Kind::kDropped && !settle);
      FUZZ_CHECK(key.length == pending.size());
      continued = ContinuedSequence(pending);
      FUZZ_CHECK(continued.size() < key.length);
    }
    taken += key.length - continued.size();
    pending.replace(0, key.length, continued);
  }
}

std::vector<Event> Feed(const std::string& bytes, const std::vector<Piece>& pieces,
                        const KeyParserOptions& options) {
  std::vector<Event> events;
  std::string pending;
  std::size_t done = 0;
  std::size_t taken = 0;
  for (const Piece& piece : pieces) {
    pending.append(bytes, done, piece.size);
    done += piece.size;
    Drain(pending, piece.pause || done == bytes.size(), options, events, taken);
  }
  FUZZ_CHECK(done == bytes.size() && pending.empty());
  // Every byte is taken exactly once.
  FUZZ_CHECK(taken == bytes.size());
  return events;
}

// The characters of bytes without an Escape, decoded like lines and
// arguments, each stretch between pauses on its own (a character cut by a
// pause is its bytes); DEL and NUL are the Backspace and NUL keys.
std::vector<int> CharacterKeys(const std::string& bytes, const std::vector<Piece>& stretches,
                               bool utf8) {
  std::vector<int> keys;
  std::string run;
  auto flush = [&] {
    for (char c : utf8 ? Utf8ToCp437(run) : run) keys.push_back(static_cast<unsigned char>(c));
    run.clear();
  };
  std::size_t at = 0;
  for (const Piece& stretch : stretches) {
    for (char c : std::string_view(bytes).substr(at, stretch.size)) {
      if (c == '\x7f' || c == '\0') {
        flush();
        keys.push_back(c == '\0' ? -3 : keys::kBackspace);
      } else {
        run += c;
      }
    }
    flush();
    at += stretch.size;
  }
  return keys;
}

}  // namespace
}  // namespace morvenix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvenix;
  fuzz::Input in(data, size);
  KeyParserOptions options;
  std::uint8_t flags = in.Byte();
  options.utf8 = (flags & 1) != 0;
  options.expect_cursor_report = (flags & 2) != 0;
  // Piece sizes and pauses, used in turn.
  std::vector<Piece> script;
  std::size_t count = 1 + in.Byte() % 16;
  for (std::size_t k = 0; k < count; ++k) {
    std::uint8_t b = in.Byte();
    script.push_back({static_cast<std::size_t>(b & 0x7F), (b & 0x80) != 0});
  }
  std::string bytes = in.Rest();
  if (bytes.size() > kLongestInput) bytes.resize(kLongestInput);

  // The pieces as scripted; the same stretches between pauses in one piece
  // each; and one byte at a time with the same pauses.
  std::vector<Piece> scripted, whole, single;
  std::size_t done = 0;
  std::size_t since_pause = 0;
  std::size_t empty_run = 0;
  for (std::size_t k = 0; done < bytes.size(); ++k) {
    Piece p = script[k % script.size()];
    // An empty piece is a pause with nothing new; a script of nothing else
    // still has to move on.
    empty_run = p.size == 0 ? empty_run + 1 : 0;
    if (p.size == 0 && (!p.pause || empty_run > script.size())) p.size = 1;
    p.size = std::min(p.size, bytes.size() - done);
    scripted.push_back(p);
    for (std::size_t b = 0; b < p.size; ++b) {
      bool last = b + 1 == p.size;
      single.push_back({1, last && p.pause});
    }
    if (p.size == 0) single.push_back({0, p.pause});
    done += p.size;
    since_pause += p.size;
    if (p.pause || done == bytes.size()) {
      whole.push_back({since_pause, p.pause});
      since_pause = 0;
    }
  }

  std::vector<Event> events = Feed(bytes, scripted, options);
  FUZZ_CHECK(Feed(bytes, whole, options) == events);
  FUZZ_CHECK(Feed(bytes, single, options) == events);

  if (bytes.find('\x1b') == std::string::npos) {
    std::vector<int> codes;
    for (const Event& e : events) {
      FUZZ_CHECK(e.kind == ParsedKey::Kind::kKey);
      codes.push_back(e.code);
    }
    FUZZ_CHECK(codes == CharacterKeys(bytes, whole, options.utf8));
  }
  return 0;
}
