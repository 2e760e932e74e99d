// SPDX-License-Identifier: MIT
// The keyboard on Windows: the console's key events when standard input is
// the console, else standard input's bytes, as on Linux. The console's input
// mode is set for the run and put back exactly in Restore; events that no
// one reads stay in the console's input buffer for the shell.
#ifndef MORVENIX_SERVICES_WINDOWS_CONSOLE_KEYBOARD_H_
#define MORVENIX_SERVICES_WINDOWS_CONSOLE_KEYBOARD_H_

#include <cstdint>
#include <string>

#include "services/windows/windows_only.h"

namespace morvenix {

// One console key event as the contract's key code: its code page 437
// character, or minus its PC scan code for a key without one (and for Alt
// with a letter); 0 for an event that gives no key (a key release, Shift
// alone). `control_keys` is the event's dwControlKeyState.
int KeyCodeOf(bool key_down, wchar_t character, std::uint16_t virtual_key, std::uint16_t scan_code,
              std::uint32_t control_keys);

class ConsoleKeyboard {
 public:
  ConsoleKeyboard();
  ~ConsoleKeyboard();
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  // True when the keys come from the console rather than from bytes.
  bool is_console() const { return console_; }

  // 0 when no key is waiting (never waits); else the key's code.
  int PollKey();
  // Blocks until a key is waiting; false when none can ever come.
  bool WaitForKey();

  struct Line {
    std::string bytes;   // UTF-8 from the console; the bytes as they came from a pipe
    bool ended = false;  // the input ended before the line did
  };
  // One line with the console's own editing and echo (arrows, F1 to F9,
  // history), or from the bytes up to LF with a CR before it dropped. At
  // most `limit` characters are kept of a console line; the rest is read
  // and thrown away. A console line that starts with Ctrl-Z is the input's
  // end.
  Line ReadLine(std::size_t limit);

  // The console's input mode as it was found.
  void Restore();

 private:
  // The next key of the console that is waiting, taken; 0 for none.
  int TakeConsoleKey();
  // Fills the byte buffer; false at the end of the input.
  bool FillBytes(bool wait);

  void* input_ = nullptr;
  bool console_ = false;
  unsigned long found_mode_ = 0;
  // A key whose event said it repeats, given that many times more.
  int repeated_key_ = 0;
  int repeats_ = 0;
  std::string bytes_;
  std::size_t next_byte_ = 0;
  bool bytes_ended_ = false;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_CONSOLE_KEYBOARD_H_
