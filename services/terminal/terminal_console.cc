// SPDX-License-Identifier: MIT
// Start-up does only what the whole run needs (the keyboard's mode): `vor`
// runs in shell loops, so the screen, its size, the cursor position query and
// the terminfo entry wait until something asks for them.
#include "services/terminal/terminal_console.h"

#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "services/cp437.h"
#include "services/file_names.h"
#include "services/posix/file_descriptor.h"
#include "services/process.h"
#include "services/progress_note.h"
#include "services/terminal/escapes.h"
#include "services/terminal/screen.h"
#include "services/terminal/standard_output.h"
#include "services/terminal/terminal_guard.h"
#include "services/terminal/terminal_info.h"
#include "services/terminal/terminal_keyboard.h"
#include "services/terminal/terminal_line_input.h"
#include "services/text.h"

namespace morvenix {
namespace {

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(OutputFormat format);
  ~TerminalConsole() override;

  int CursorRow() override;
  int CursorColumn() override;
  void PutTextOnCursorRow(std::string_view text, int column, int attribute) override;
  void LocateColumn(int column) override;
  void KeepCursorPlace() override { screen_.KeepCursorPlace(); }
  void ReturnToKeptPlace() override { screen_.ReturnToKeptPlace(); }
  void ShowCursor() override { screen_.ShowCursor(); }
  void HideCursor() override { screen_.HideCursor(); }
  void ClearScreen() override { screen_.Clear(); }
  Integer MonochromeDisplay() override;
  int ScreenRows() override { return screen_.rows(); }
  int PollKey() override;
  bool WaitForKey() override;
  void ReportError(std::string_view message) override;
  bool KeyboardIsTerminal() override { return input_terminal_; }
  void StartProgress() override { progress_.Start(SteadyMs()); }
  void ShowProgress(int percent) override;
  std::string LineHostBytes() const override { return line_bytes_; }
  void ExpectKeys() override;
  void EraseOnSignal(int row, int column, int length, int end_row) override {
    terminal_guard::SetEndingBytes(screen_.ErasingBytes(row, column, length, end_row));
  }

 protected:
  void WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) override {
    screen_.WriteCells(first_cell, bytes, attribute);
  }
  void MoveCursor(int row, int column) override { screen_.MoveCursor(row, column); }
  bool WriteOutput(std::string_view bytes) override { return output_.Write(bytes); }
  Text ReadKeyboardLine(std::size_t limit) override;
  bool Flush() override { return output_.Flush(); }
  Text OutputFailureReason() const override { return output_.FailureReason(); }
  bool OutputReaderLeft() const override { return output_.ReaderLeft(); }

 private:
  // A line from a keyboard that is no terminal, whole: nothing echoed it.
  Text ReadPipedLine();
  // Decodes typed bytes into code page 437 as the arguments are, whatever
  // the locale: UTF-8 decoded, other bytes as they are.
  static Text Decoded(const std::string& bytes) { return Utf8ToCp437(bytes); }

  const TerminalEnvironment environment_;
  termios found_mode_{};
  const bool input_terminal_;
  const bool output_terminal_;
  termios key_mode_{};
  // Whether the keyboard's mode has been taken for the keys of this run.
  bool keys_expected_ = false;
  TerminalKeyboard keyboard_;
  Screen screen_;
  StandardOutput output_;
  TerminalLineInput line_input_;
  std::optional<bool> monochrome_;
  ProgressNote progress_;
  std::string line_bytes_;
};
static_assert(!std::is_copy_constructible_v<TerminalConsole>);  // it puts the terminal back

TerminalConsole::TerminalConsole(OutputFormat format)
    : environment_(ReadTerminalEnvironment()),
      input_terminal_(tcgetattr(STDIN_FILENO, &found_mode_) == 0),
      output_terminal_(isatty(STDOUT_FILENO) == 1),
      // Typed lines are decoded as the arguments are, whatever the locale.
      keyboard_(STDIN_FILENO, input_terminal_, true),
      screen_(environment_, keyboard_, input_terminal_, output_terminal_),
      output_(screen_, output_terminal_, format),
      line_input_(environment_, keyboard_, screen_, output_, output_terminal_) {}

void TerminalConsole::ExpectKeys() {
  // A run that reads no key leaves the mode alone, so that what is typed
  // meanwhile reaches the shell as typed, Enter as Enter.
  if (!input_terminal_ || keys_expected_) return;
  keys_expected_ = true;
  // Keys typed from here on are kept and not echoed over the screen.
  key_mode_ = KeyMode(found_mode_);
  if (tcgetsid(STDIN_FILENO) != getsid(0)) {
    // Not the controlling terminal: its signal keys would signal whoever
    // holds it (a `setsid -w` that waits for us), so they are read here.
    key_mode_.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    keyboard_.TakeSignalKeys(found_mode_.c_cc[VINTR], found_mode_.c_cc[VQUIT]);
  }
  terminal_guard::TakeMode(STDIN_FILENO, found_mode_);
  terminal_guard::Install();
  // In the background this stops the program (SIGTTOU) until it is in the
  // foreground, as a job that needs the terminal: nothing is drawn before,
  // so there is nothing to draw again for that continue.
  bool background = tcgetpgrp(STDIN_FILENO) != getpgrp();
  terminal_guard::SetProgramMode(key_mode_);
  if (background) terminal_guard::TakeContinue();
}

TerminalConsole::~TerminalConsole() {
  output_.Flush();
  screen_.Close();
  if (keys_expected_) terminal_guard::ReleaseMode();
  terminal_guard::Uninstall();
}

int TerminalConsole::CursorRow() {
  // A plain terminal's cursor is the page's, which nothing is sent for.
  if (screen_.plain()) return screen_.page().active() ? screen_.page().cursor_row() : 0;
  if (std::optional<int> row = screen_.cursor().row()) return *row;
  std::optional<CellPosition> place = screen_.Position();
  return place ? place->row : 0;
}

int TerminalConsole::CursorColumn() {
  if (screen_.plain()) return screen_.page().active() ? screen_.page().cursor_column() : 0;
  if (std::optional<int> column = screen_.cursor().column()) return *column;
  std::optional<CellPosition> place = screen_.Position();
  return place ? place->column : 0;
}

void TerminalConsole::PutTextOnCursorRow(std::string_view text, int column, int attribute) {
  if (screen_.plain()) {
    screen_.WriteOnCursorRow(column, text, static_cast<std::uint8_t>(attribute & 0xFF));
    return;
  }
  if (std::optional<int> row = screen_.cursor().row()) {
    PutText(text, *row, column, attribute);
  } else {
    screen_.WriteOnCursorRow(column, text, static_cast<std::uint8_t>(attribute & 0xFF));
  }
}

void TerminalConsole::LocateColumn(int column) {
  // A plain terminal cannot go back over a line to write over it (the
  // converter's " > Working"): the line is ended instead, so that what
  // comes next starts a line of its own.
  if (screen_.plain() && !screen_.page().active() && column == 1 && output_terminal_ &&
      !output_.open_line().empty()) {
    screen_.Open();
    screen_.Send("\r\n");
    output_.LineEnded();
    return;
  }
  screen_.MoveCursor(0, column);
}

Integer TerminalConsole::MonochromeDisplay() {
  if (!monochrome_) monochrome_ = !screen_.Open() || environment_.Monochrome();
  return *monochrome_ ? kTrue : kFalse;
}

int TerminalConsole::PollKey() {
  ExpectKeys();
  output_.Flush();
  screen_.BeforeKeyWait();
  return keyboard_.PollKey();
}

bool TerminalConsole::WaitForKey() {
  ExpectKeys();
  output_.Flush();
  screen_.BeforeKeyWait();
  for (;;) {
    switch (keyboard_.WaitForKeyOrChange()) {
      case TerminalKeyboard::Wait::kKey:
        return true;
      case TerminalKeyboard::Wait::kEnded:
        return false;
      case TerminalKeyboard::Wait::kChanged: {
        // A new size, or a shell that wrote over the screen while the
        // program was stopped: a cleared screen is drawn again, as less
        // and top do; else, after a stop, the question waited on (the text
        // printed since the last line end) is written again below the
        // shell's lines.
        bool continued = terminal_guard::TakeContinue();
        bool screen = screen_.Open();
        screen_.TakeResize();
        if (screen_.page().active()) {
          screen_.RedrawPage(continued);
        } else if (continued && screen && !output_.open_line().empty()) {
          std::string out = screen_.plain() ? "" : std::string("\r") + escapes::kClearToEnd;
          for (char c : output_.open_line()) {
            AppendGlyph(out, static_cast<unsigned char>(c), environment_.utf8);
          }
          screen_.Send(out);
        }
        // The shell's lines moved the cursor while the program was stopped.
        if (continued && !screen_.page().active()) screen_.ForgetPosition();
        break;
      }
    }
  }
}

Text TerminalConsole::ReadPipedLine() {
  // A piped line is taken whole: cut short, a name would name another file.
  std::string bytes = keyboard_.ReadRawLine(std::string::npos).bytes;
  Text line = Decoded(bytes);
  line_bytes_ = bytes;
  // On the terminal the line is shown as typed.
  output_.Write(output_terminal_ ? line + "\r\n" : Text("\r\n"));
  return line;
}

Text TerminalConsole::ReadKeyboardLine(std::size_t limit) {
  output_.Flush();
  // A line read starts a dialogue: the page is given out, and kept no longer.
  screen_.EndPage();
  if (!input_terminal_) return ReadPipedLine();
  ExpectKeys();
  LineEditor::Answer answer = line_input_.Read(limit, line_completion(), open_line());
  line_bytes_ = answer.HostBytes();
  if (!output_terminal_) output_.Write("\r\n");
  output_.LineEnded();
  return answer.text;
}

void TerminalConsole::ShowProgress(int percent) {
  // Whoever gives the answers, a person watching the terminal sees the figure.
  if (!output_terminal_ || !screen_.Open()) return;
  std::optional<std::string> note = progress_.Update(percent, SteadyMs());
  if (!note) return;
  output_.Flush();
  if (!screen_.plain()) {
    // Then back to where the cursor was.
    *note += escapes::kCsi + std::to_string(note->size()) + "D";
  } else {
    // No move back: a carriage return, and the line's text again before
    // the figure.
    std::string line = "\r";
    for (char c : output_.open_line()) {
      AppendGlyph(line, static_cast<unsigned char>(c), environment_.utf8);
    }
    note = line + *note;
  }
  screen_.Send(*note);
}

void TerminalConsole::ReportError(std::string_view message) {
  // A diagnostic may quote what the program was given: no control byte of it
  // reaches a terminal.
  // Each line says which program speaks, as Unix tools do.
  std::string line(ProgramName());
  line += ": ";
  line += Printable(message);
  line += '\n';
  WriteAll(STDERR_FILENO, line);
  if (screen_.is_open() && isatty(STDERR_FILENO) == 1) screen_.ForgetPosition();
}

}  // namespace

std::unique_ptr<Console> NewTerminalConsole(OutputFormat format) {
  return std::make_unique<TerminalConsole>(format);
}

}  // namespace morvenix
