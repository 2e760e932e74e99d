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

#include "services/host/host_only.h"
#include "services/terminal/cell_position.h"
#include "services/terminal/key_parser.h"

namespace morvenix {

// The tty mode for keys: one at a time, no echo, Enter as CR; the signal keys
// keep working. Made from the mode the terminal was found in.
termios KeyMode(termios found);
// The kernel's line editing with echo; Enter ends the line.
termios LineMode(termios found);

class TerminalKeyboard {
 public:
  // How long a lone Escape waits for the rest of a sequence.
  static constexpr int kSequencePauseMs = 50;

  // Reads `fd`, a terminal when `terminal` (in non-canonical mode for keys).
  TerminalKeyboard(int fd, bool terminal, bool utf8);

  // A key that is waiting, else 0; reads only bytes already there.
  int PollKey();
  // Blocks until a key is waiting (true) or the input has ended and none is
  // left (false).
  bool WaitForKey();
  // Waits up to `timeout_ms` for the answer to a cursor position query;
  // keys that arrive meanwhile are kept. Nothing when no answer came.
  std::optional<CellPosition> AwaitCursorReport(int timeout_ms);

  struct Line {
    std::string bytes;
    bool ended_by_line_end = false;  // Enter or LF ended it, not the input's end
  };
  // What was typed before a line is asked for, up to the first Enter (taken
  // with it): characters as code page 437, Backspace erasing, keys without a
  // character left out. The rest stays for later keys.
  Line TakeTypedAhead();
  // One line read from a terminal in canonical mode, without its line end;
  // bytes past `cap` are read and thrown away.
  Line ReadCanonicalLine(std::size_t cap);
  // One line from input that is no terminal: bytes up to LF, a CR before the
  // LF dropped, past `cap` read and thrown away.
  Line ReadRawLine(std::size_t cap);

  // Whether the input has ended (end of file, hang-up, no input at all).
  bool ended() const { return ended_; }

 private:
  // Reads what is there within `timeout_ms` (-1: without limit); false when
  // nothing came.
  bool Read(int timeout_ms);
  // Settles the key at the front of the bytes read; false when they hold no
  // whole key yet.
  bool Settle(bool expect_report, std::optional<CellPosition>* report);
  bool PauseOver() const;
  int PauseLeftMs() const;

  int fd_;
  bool terminal_;
  KeyParserOptions options_;
  std::string bytes_;
  std::deque<int> keys_;
  bool ended_ = false;
  std::int64_t last_byte_ms_ = 0;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_TERMINAL_KEYBOARD_H_
