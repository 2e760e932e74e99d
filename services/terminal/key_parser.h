// SPDX-License-Identifier: MIT
// Key parsing: the bytes a terminal sends for one key press, turned into the
// codes of Console::PollKey (services/keys.h).
//
// A pure function over the bytes received so far, so that every terminal's
// sequences can be checked from a table. The caller keeps the bytes and the
// timing: it says whether more bytes of the same key may still arrive.
#ifndef MORVENIX_SERVICES_TERMINAL_KEY_PARSER_H_
#define MORVENIX_SERVICES_TERMINAL_KEY_PARSER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "services/terminal/cell_position.h"
#include "services/terminal/terminal_only.h"

namespace morvenix {

struct ParsedKey {
  enum class Kind {
    kNeedMore,      // the bytes may be the start of a longer key: wait
    kKey,           // `code` is a PollKey code, `length` bytes make it
    kDropped,       // `length` bytes are a key without a code: throw away
    kCursorReport,  // `length` bytes are the answer to ESC [ 6 n
  };
  Kind kind = Kind::kNeedMore;
  int code = 0;
  std::size_t length = 0;
  CellPosition report{0, 0};  // of a cursor report
  // kDropped: the bytes are the start of an escape sequence longer than any
  // key, and more of it may follow. The caller puts ContinuedSequence of them
  // in their place, so that the rest of the sequence is dropped with it.
  bool continues = false;
};

struct KeyParserOptions {
  // Characters arrive as UTF-8 and are decoded into code page 437; otherwise
  // every byte is a character of its own.
  bool utf8 = true;
  // ESC [ row ; column R is the answer to a cursor position query rather than
  // a key (it is also what some terminals send for F3 with a modifier).
  bool expect_cursor_report = false;
};

// Parses the key at the front of `bytes`. When `more_may_follow` is false (the
// pause after the last byte has passed, or the input has ended), an unfinished
// key is settled now: a lone Escape gives 27, an unfinished escape sequence is
// dropped whole and an unfinished UTF-8 character gives its first byte. Empty
// `bytes` always give kNeedMore.
//
// Character keys give their code page 437 code (Backspace's DEL gives 8, NUL
// gives -3 as on the PC); F1 to F12, the cursor and editing keys give minus
// their PC scan codes, Alt with a letter minus that letter key's scan code.
// Sequences of xterm, tmux, screen, rxvt and the Linux console are known;
// sequences with modifiers and any other complete sequence are dropped whole.
ParsedKey ParseKey(std::string_view bytes, bool more_may_follow, const KeyParserOptions& options);

// What stands for the dropped start of a sequence that continues: its
// introducer and one byte of the kind it ended with, which no byte that may
// follow turns into a key. Short, so that a sequence of any length is waited
// for in little memory.
std::string ContinuedSequence(std::string_view dropped);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_KEY_PARSER_H_
