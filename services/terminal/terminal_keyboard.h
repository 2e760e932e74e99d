// SPDX-License-Identifier: MIT
// The keyboard on a file descriptor: bytes read as they come, keys parsed
// from them (key_parser.h), waits that block in poll and never spin.
//
// From a terminal one byte is read at a time, so that keys typed ahead of
// what the program takes stay with the terminal for whoever reads next.
#ifndef MORVENIX_SERVICES_TERMINAL_TERMINAL_KEYBOARD_H_
#define MORVENIX_SERVICES_TERMINAL_TERMINAL_KEYBOARD_H_

#include <termios.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "services/terminal/cell_position.h"
#include "services/terminal/key_parser.h"
#include "services/terminal/terminal_only.h"

namespace morvenix {

// The tty mode for keys: one at a time, no echo, Enter as CR; the signal keys
// keep working. Made from the mode the terminal was found in.
termios KeyMode(termios found);

class TerminalKeyboard {
 public:
  // How long a lone Escape waits for the rest of a sequence: long enough
  // that a key whose bytes a slow link splits stays one key.
  static constexpr int kSequencePauseMs = 250;
  // How long the answer to a cursor position query is waited for: a remote
  // link may take a good part of a second.
  static constexpr int kCursorReportTimeoutMs = 1000;

  // Reads `fd`, a terminal when `terminal` (in non-canonical mode for keys).
  TerminalKeyboard(int fd, bool terminal, bool utf8);

  // For a terminal that is not the process's controlling one, where the
  // kernel sends the signal keys' signals to another session: `intr` and
  // `quit` (the mode's VINTR and VQUIT, read with ISIG off) raise SIGINT and
  // SIGQUIT in this process when they are read.
  void TakeSignalKeys(unsigned char intr, unsigned char quit);

  // A key that is waiting, else 0; reads only bytes already there.
  int PollKey();
  // The bytes the key that PollKey gave last arrived in (a UTF-8 character's
  // own bytes, for one), so that a line can keep them.
  const std::string& last_key_bytes() const { return last_key_bytes_; }
  // Blocks until a key is waiting (true) or the input has ended and none is
  // left (false).
  bool WaitForKey();
  enum class Wait { kKey, kEnded, kChanged };
  // WaitForKey, which also ends when the terminal's size changes or the
  // process continues after a stop (terminal_guard.h), so that the caller
  // can draw what it owns again; the change is left for the caller to take.
  Wait WaitForKeyOrChange();
  // Whether a key (or part of one) is waiting, read or not. A cursor
  // position query is asked only when none is: its answer would come behind
  // keys that the program does not read, and those must stay in the
  // terminal's queue for whoever reads next.
  bool KeyWaiting();
  // Waits up to `timeout_ms` for the answer to a cursor position query;
  // keys that arrive meanwhile are kept. Nothing when no answer came. An
  // answer that comes later, or one nobody asked for, is dropped wherever it
  // arrives among the keys.
  std::optional<CellPosition> AwaitCursorReport(int timeout_ms = kCursorReportTimeoutMs);

  struct Line {
    std::string bytes;
    bool ended_by_line_end = false;  // Enter or LF ended it, not the input's end
  };
  // One line from input that is no terminal: bytes up to LF, a CR before the
  // LF dropped, past `cap` read and thrown away.
  Line ReadRawLine(std::size_t cap);

  // Whether the input has ended (end of file, hang-up, no input at all).
  bool ended() const { return ended_; }

 private:
  // Reads what is there within `timeout_ms` (-1: without limit); false when
  // nothing came.
  bool Read(int timeout_ms);
  // Read, but false at once, with changed_ set, when a resize or continue
  // is pending or comes while waiting.
  bool ReadWatching(int timeout_ms);
  // Settles the key at the front of the bytes read; false when they hold no
  // whole key yet.
  bool Settle(bool expect_report, std::optional<CellPosition>* report);
  bool PauseOver() const;
  void RaiseForSignalKey(unsigned char byte) const;
  int PauseLeftMs() const;

  int fd_;
  bool terminal_;
  KeyParserOptions options_;
  std::string bytes_;
  struct Key {
    int code;
    std::string bytes;  // as they arrived
  };
  std::deque<Key> keys_;
  std::string last_key_bytes_;
  bool ended_ = false;
  bool changed_ = false;
  std::int64_t last_byte_ms_ = 0;
  bool signal_keys_ = false;
  unsigned char intr_ = 0;
  unsigned char quit_ = 0;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_TERMINAL_KEYBOARD_H_
