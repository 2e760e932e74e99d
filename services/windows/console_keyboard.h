// SPDX-License-Identifier: MIT
// The keyboard on Windows: the console's key events when standard input is
// the console, else standard input's bytes, as on Linux. The console's input
// mode is set for the run and put back exactly in Restore; events that no
// one reads stay in the console's input buffer for the shell.
#ifndef MORVENIX_SERVICES_WINDOWS_CONSOLE_KEYBOARD_H_
#define MORVENIX_SERVICES_WINDOWS_CONSOLE_KEYBOARD_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "services/windows/console_guard.h"
#include "services/windows/console_only.h"

namespace morvenix {

// One console key event as the contract's key code: its code page 437
// character, or minus its PC scan code for a key without one (and for Alt
// with a letter); 0 for an event that gives no key (a key release, Shift
// alone). `control_keys` is the event's dwControlKeyState.
int KeyCodeOf(bool key_down, wchar_t character, std::uint16_t virtual_key, std::uint16_t scan_code,
              std::uint32_t control_keys);

// What a console line read needs of the console: the system's calls in the
// program, a fake one in the tests, which can abort a read as Ctrl-C does.
class ConsoleLineCalls {
 public:
  virtual ~ConsoleLineCalls() = default;
  // Sets the input mode, unless the console has been put back for the
  // process's end.
  virtual void SetMode(std::uint32_t mode) = 0;
  enum class Read {
    kCharacters,  // `got` characters (at least 1) are in `chars`
    kEnd,         // the console's input has ended
    kAborted,     // the read was aborted (Ctrl-C aborts the read it stops)
  };
  // One ReadConsoleW into `chars`, up to `room` characters.
  virtual Read ReadCharacters(wchar_t* chars, std::size_t room, std::size_t& got) = 0;
  // After an aborted read: whether Ctrl-C's handler is ending the process
  // (it has run, or runs within a moment).
  virtual bool Interrupted() = 0;
  // Waits for the process's end, which the handler brings; the system's
  // never returns.
  virtual void AwaitEnd() = 0;
};

class ConsoleKeyboard : public ConsoleState {
 public:
  ConsoleKeyboard();
  // A console keyboard whose line reads go to `calls`, its input mode found
  // as `found_mode` (for tests).
  ConsoleKeyboard(std::unique_ptr<ConsoleLineCalls> calls, std::uint32_t found_mode);
  ~ConsoleKeyboard() override;
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  // True when the keys come from the console rather than from bytes.
  bool is_console() const { return console_; }

  // 0 when no key is waiting (never waits); else the key's code.
  int PollKey();
  // Blocks until a key is waiting; false when none can ever come.
  bool WaitForKey();

  struct Line {
    std::string bytes;      // UTF-8 from the console; the bytes as they came from a pipe
    bool ended = false;     // the input ended before the line did
    bool too_long = false;  // a console line of more than `limit` characters
    std::size_t typed = 0;  // the characters the console echoed (UTF-16 units)
  };
  // One line with the console's own editing and echo (arrows, F1 to F9,
  // history), or from the bytes up to LF with a CR before it dropped. A
  // console line of more than `limit` characters is read to its end and
  // refused (too_long, no bytes): the caller asks again, so that what is
  // used is always what the screen showed. A console line that starts with
  // Ctrl-Z is the input's end. A read that Ctrl-C aborts never ends the
  // line: it waits for the handler to end the process.
  Line ReadLine(std::size_t limit);

  // The console's input mode as it was found, once; the handler does it
  // instead when Ctrl-C comes first.
  void Restore();
  void PutBack() override;

 private:
  // The next key of the console that is waiting, taken; 0 for none.
  int TakeConsoleKey();
  // Fills the byte buffer; false at the end of the input.
  bool FillBytes(bool wait);

  // Sets the mode for keys or lines, unless the console is put back.
  void SetMode(std::uint32_t mode);

  void* input_ = nullptr;
  bool console_ = false;
  bool taken_ = false;
  unsigned long found_mode_ = 0;
  std::unique_ptr<ConsoleLineCalls> calls_;
  // A key whose event said it repeats, given that many times more.
  int repeated_key_ = 0;
  int repeats_ = 0;
  std::string bytes_;
  std::size_t next_byte_ = 0;
  bool bytes_ended_ = false;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_CONSOLE_KEYBOARD_H_
