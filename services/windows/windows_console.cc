// SPDX-License-Identifier: MIT
#include "services/windows/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "services/cp437.h"
#include "services/file_names.h"
#include "services/process.h"
#include "services/progress_note.h"
#include "services/text.h"
#include "services/windows/console_keyboard.h"
#include "services/windows/console_screen.h"
#include "services/windows/handle_output.h"
#include "services/windows/wide_text.h"

namespace morvenix {
namespace {

class WindowsConsole : public Console {
 public:
  WindowsConsole() : output_(STD_OUTPUT_HANDLE), errors_(STD_ERROR_HANDLE) {}
  ~WindowsConsole() override { output_.Flush(); }

  int CursorRow() override { return screen_.CursorRow(); }
  int CursorColumn() override { return screen_.CursorColumn(); }
  void ShowCursor() override { screen_.ShowCursor(true); }
  void HideCursor() override { screen_.ShowCursor(false); }
  void ClearScreen() override { screen_.Clear(); }
  Integer MonochromeDisplay() override { return screen_.is_open() ? kFalse : kTrue; }
  int ScreenRows() override { return screen_.Rows(); }
  int PollKey() override {
    output_.Flush();
    return keyboard_.PollKey();
  }
  bool WaitForKey() override {
    output_.Flush();
    return keyboard_.WaitForKey();
  }
  void ReportError(std::string_view message) override;
  bool KeyboardIsTerminal() override { return keyboard_.is_console(); }
  void StartProgress() override { progress_.Start(static_cast<std::int64_t>(GetTickCount64())); }
  void ShowProgress(int percent) override;
  std::string LineHostBytes() const override { return line_bytes_; }

 protected:
  void WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) override {
    // What standard output holds back was printed first.
    output_.Flush();
    screen_.WriteCells(first_cell, bytes, attribute);
  }
  void MoveCursor(int row, int column) override {
    output_.Flush();
    screen_.MoveCursor(row, column);
  }
  bool WriteOutput(std::string_view bytes) override {
    if (output_.is_console()) screen_.BeforePrint(bytes);
    return output_.Write(bytes);
  }
  Text ReadKeyboardLine(std::size_t limit) override;
  // A console line that is never longer than `limit`: a longer one is
  // refused and asked for again.
  ConsoleKeyboard::Line ReadConsoleLine(std::size_t limit);
  bool Flush() override { return output_.Flush(); }
  Text OutputFailureReason() const override { return output_.FailureReason(); }
  bool OutputReaderLeft() const override { return output_.ReaderLeft(); }

 private:
  ConsoleScreen screen_;
  ConsoleKeyboard keyboard_;
  HandleOutput output_;
  HandleOutput errors_;
  std::string line_bytes_;
  ProgressNote progress_;
};

// As on a Linux terminal: only where a person watches (standard output the
// console, wherever the keys come from), and the cursor stays where it is,
// for the next text to cover.
void WindowsConsole::ShowProgress(int percent) {
  if (!output_.is_console() || !screen_.is_open()) return;
  std::optional<std::string> note =
      progress_.Update(percent, static_cast<std::int64_t>(GetTickCount64()));
  if (!note) return;
  output_.Flush();
  screen_.ShowAtCursor(*note);
}

// Keeps what is valid UTF-8 and gives every other byte its glyph's UTF-8,
// so that the file system gets a name it can hold.
std::string PipedHostBytes(const std::string& bytes) { return Narrow(Widen(bytes)); }

Text WindowsConsole::ReadKeyboardLine(std::size_t limit) {
  output_.Flush();
  ConsoleKeyboard::Line typed = ReadConsoleLine(limit);
  // A line the input's end cut short is not acted on, on the console as on
  // a terminal; from a pipe the last line counts without its line end.
  if (typed.ended && keyboard_.is_console()) typed.bytes.clear();
  Text line = Utf8ToCp437(typed.bytes);
  if (line.size() > limit) line.resize(limit);
  std::string host = HostPrefix(typed.bytes, limit);
  line_bytes_ = HostPathBytes(keyboard_.is_console() ? host : PipedHostBytes(host));
  if (!keyboard_.is_console()) {
    // Nothing echoed a piped line: on the console it is shown as typed.
    output_.Write(output_.is_console() ? line + "\r\n" : Text("\r\n"));
  } else if (!output_.is_console()) {
    output_.Write("\r\n");
  }
  return line;
}

ConsoleKeyboard::Line WindowsConsole::ReadConsoleLine(std::size_t limit) {
  for (;;) {
    int column = 0, row = 0, width = 0, height = 0;
    const bool placed = keyboard_.is_console() && screen_.BufferCursor(column, row, width, height);
    ConsoleKeyboard::Line line = keyboard_.ReadLine(limit);
    if (!line.too_long) return line;
    // Refused with the bell and asked again where it was typed: the echo
    // goes, the cursor is back after the prompt.
    screen_.Bell();
    if (!placed || width <= 0) continue;
    int now_column = 0, now_row = 0;
    screen_.BufferCursor(now_column, now_row, width, height);
    // The echo took its rows and Enter one more; where the console had to
    // scroll its buffer for them, the prompt's row moved up with it.
    const int echoed_rows = (column + static_cast<int>(line.typed)) / width + 1;
    if (now_row >= height - 1) row = std::min(row, now_row - echoed_rows);
    screen_.EraseFrom(column, row);
  }
}

void WindowsConsole::ReportError(std::string_view message) {
  std::string line = std::string(ProgramName()) + ": " + Printable(message) + "\r\n";
  errors_.Write(line);
  errors_.Flush();
}

}  // namespace

std::unique_ptr<Console> NewWindowsConsole() { return std::make_unique<WindowsConsole>(); }

}  // namespace morvenix
