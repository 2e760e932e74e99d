// Start-up does only what the whole run needs (the keyboard's mode): `vor`
// runs in shell loops, so the screen, its size, the cursor position query and
// the terminfo entry wait until something asks for them.
#include "services/terminal/terminal_console.h"

#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "services/cp437.h"
#include "services/file_names.h"
#include "services/host/file_descriptor.h"
#include "services/terminal/screen.h"
#include "services/terminal/standard_output.h"
#include "services/terminal/terminal_guard.h"
#include "services/terminal/terminal_info.h"
#include "services/terminal/terminal_keyboard.h"

namespace morvenix {
namespace {

// Bytes of a typed line kept before decoding; the rest is thrown away.
constexpr std::size_t kLineBytes = 4 * Console::kLineInputLimit + 4;

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;

  int CursorRow() override { return screen_.Position().row; }
  int CursorColumn() override { return screen_.Position().column; }
  void ShowCursor() override { screen_.ShowCursor(); }
  void HideCursor() override { screen_.HideCursor(); }
  void ClearScreen() override { screen_.Clear(); }
  Integer MonochromeDisplay() override;
  int ScreenRows() override { return screen_.rows(); }
  int PollKey() override;
  bool WaitForKey() override;
  void ReportError(std::string_view message) override;
  bool KeyboardIsTerminal() override { return input_terminal_; }
  std::string LineHostBytes() const override { return line_bytes_; }

 protected:
  void WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) override {
    screen_.WriteCells(first_cell, bytes, attribute);
  }
  void MoveCursor(int row, int column) override { screen_.MoveCursor(row, column); }
  bool WriteOutput(std::string_view bytes) override { return output_.Write(bytes); }
  Text ReadKeyboardLine(std::size_t limit) override;
  bool Flush() override { return output_.Flush(); }
  Text OutputFailureReason() const override { return output_.FailureReason(); }

 private:
  // A line from a keyboard that is no terminal: nothing echoed it.
  Text ReadPipedLine(std::size_t limit);
  // Decodes typed bytes into code page 437 when they are UTF-8.
  Text Decoded(const std::string& bytes) const {
    return environment_.utf8 ? Utf8ToCp437(bytes) : bytes;
  }
  // Keeps the bytes of a line whose text is cut to `limit` characters.
  void KeepLineBytes(const std::string& bytes, std::size_t limit) {
    line_bytes_ = environment_.utf8 ? HostPrefix(bytes, limit) : bytes.substr(0, limit);
  }

  const TerminalEnvironment environment_;
  termios found_mode_{};
  const bool input_terminal_;
  const bool output_terminal_;
  termios key_mode_{};
  termios line_mode_{};
  TerminalKeyboard keyboard_;
  Screen screen_;
  StandardOutput output_;
  std::optional<bool> monochrome_;
  std::string line_bytes_;
};

TerminalConsole::TerminalConsole()
    : environment_(ReadTerminalEnvironment()),
      input_terminal_(tcgetattr(STDIN_FILENO, &found_mode_) == 0),
      output_terminal_(isatty(STDOUT_FILENO) == 1),
      keyboard_(STDIN_FILENO, input_terminal_, environment_.utf8),
      screen_(environment_, keyboard_, input_terminal_, output_terminal_),
      output_(screen_, output_terminal_) {
  if (input_terminal_) {
    // Keys typed from the start are kept and not echoed over the screen.
    key_mode_ = KeyMode(found_mode_);
    line_mode_ = LineMode(found_mode_);
    terminal_guard::TakeMode(STDIN_FILENO, found_mode_);
    terminal_guard::Install();
    terminal_guard::SetProgramMode(key_mode_);
  }
}

TerminalConsole::~TerminalConsole() {
  output_.Flush();
  screen_.Close();
  if (input_terminal_) terminal_guard::ReleaseMode();
  terminal_guard::Uninstall();
}

Integer TerminalConsole::MonochromeDisplay() {
  if (!monochrome_) monochrome_ = !screen_.Open() || environment_.Monochrome();
  return *monochrome_ ? kTrue : kFalse;
}

int TerminalConsole::PollKey() {
  output_.Flush();
  return keyboard_.PollKey();
}

bool TerminalConsole::WaitForKey() {
  output_.Flush();
  return keyboard_.WaitForKey();
}

Text TerminalConsole::ReadPipedLine(std::size_t limit) {
  std::string bytes = keyboard_.ReadRawLine(kLineBytes).bytes;
  Text line = Decoded(bytes);
  if (line.size() > limit) line.resize(limit);
  KeepLineBytes(bytes, limit);
  // On the terminal the line is shown as typed.
  output_.Write(output_terminal_ ? line + "\r\n" : Text("\r\n"));
  return line;
}

Text TerminalConsole::ReadKeyboardLine(std::size_t limit) {
  output_.Flush();
  if (!input_terminal_) return ReadPipedLine(limit);

  TerminalKeyboard::Line ahead = keyboard_.TakeTypedAhead();
  Text line = ahead.bytes;
  std::string bytes = environment_.utf8 ? Cp437ToUtf8(ahead.bytes) : ahead.bytes;
  bool screen = screen_.Open();
  std::string out;
  // Keys typed ahead were not echoed when they came.
  if (screen && !line.empty()) {
    if (screen_.cursor().NeedsPosition()) screen_.Position();
    screen_.cursor().Print(line, screen_.style(), out);
    screen_.Send(out);
  }
  bool echoed_line_end = false;
  if (!ahead.ended_by_line_end && !keyboard_.ended()) {
    terminal_guard::SetProgramMode(line_mode_);
    TerminalKeyboard::Line typed = keyboard_.ReadCanonicalLine(kLineBytes);
    terminal_guard::SetProgramMode(key_mode_);
    Text decoded = Decoded(typed.bytes);
    line += decoded;
    bytes += typed.bytes;
    echoed_line_end = typed.ended_by_line_end;
    if (echoed_line_end) {
      screen_.cursor().AfterLineEcho(decoded.size());
    } else {
      screen_.ForgetPosition();
    }
  }
  if (line.size() > limit) line.resize(limit);
  KeepLineBytes(bytes, limit);
  if (!output_terminal_) output_.Write("\r\n");
  if (!echoed_line_end && screen) {
    // Enter typed ahead, or an end of file: no echo took the cursor down.
    out.clear();
    screen_.cursor().Print("\r\n", screen_.style(), out);
    screen_.Send(out);
  }
  return line;
}

void TerminalConsole::ReportError(std::string_view message) {
  // A diagnostic may quote what the program was given: no control byte of it
  // reaches a terminal.
  std::string line;
  for (char c : message) {
    auto byte = static_cast<unsigned char>(c);
    line += byte < 32 || byte == 127 ? '?' : c;
  }
  line += '\n';
  WriteAll(STDERR_FILENO, line);
  if (screen_.is_open() && isatty(STDERR_FILENO) == 1) screen_.ForgetPosition();
}

}  // namespace

std::unique_ptr<Console> NewTerminalConsole() { return std::make_unique<TerminalConsole>(); }

}  // namespace morvenix
