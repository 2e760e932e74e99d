// SPDX-License-Identifier: MIT
// The screen on a Windows console: the console attached to the process
// (CONOUT$), its cells written and read with their attributes through the
// console API. Logical row 1 is the top row of the visible window; once the
// screen has been cleared it owns 25 rows from there, and on a shorter window
// the view follows what is written, as on a short terminal: the window
// moves down a taller buffer, and a buffer no taller than the window (wine's,
// Windows Terminal's) scrolls its rows up. With no console
// every call does nothing and asks nothing.
#ifndef MORVENIX_SERVICES_WINDOWS_CONSOLE_SCREEN_H_
#define MORVENIX_SERVICES_WINDOWS_CONSOLE_SCREEN_H_

#include <cstdint>
#include <string_view>

#include "services/windows/console_guard.h"
#include "services/windows/console_only.h"

namespace morvenix {

class ConsoleScreen : public ConsoleState {
 public:
  // Opens the console's screen buffer; keeps the cursor's look it found, to
  // be put back at the end (a visible cursor). The attribute of printed
  // text is console_text.h's.
  ConsoleScreen();
  ~ConsoleScreen() override;
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  bool is_open() const { return handle_ != nullptr; }
  // The output handle of the console, or null.
  void* handle() const { return handle_; }

  // The cursor's logical row and column, 1-based; 0 with no console.
  int CursorRow();
  int CursorColumn();
  // Moves the cursor; a place outside the console's buffer is not taken.
  void MoveCursor(int row, int column);
  void ShowCursor(bool visible);
  // Cells first_cell onward, 80 to a row, with their glyphs; cells beyond
  // the console's width are not shown.
  void WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute);
  // The visible window in blanks of attribute 7, the cursor home.
  void Clear();
  // The rows cell writes may use.
  int Rows();
  // Before `text` is printed at the cursor: where the cleared screen's rows
  // fill a buffer that the text would make the console scroll by itself,
  // they are scrolled here instead, so that their logical rows stay known.
  void BeforePrint(std::string_view text);
  // `text` in the cells from the cursor on, in the console's current
  // attribute; the cursor stays where it is.
  void ShowAtCursor(std::string_view text);
  // Rings the console's bell, also when standard output is redirected.
  void Bell();
  // Where the cursor is in the buffer (0-based) and the buffer's size;
  // false with no console.
  bool BufferCursor(int& column, int& row, int& width, int& height);
  // Blanks (attribute 7) from row `row`, column `column` (0-based, in the
  // buffer) to the end of the cursor's row, and puts the cursor there: a
  // refused line's echo taken away.
  void EraseFrom(int column, int row);
  // A visible cursor, as it was found; under the guard, once.
  void PutBack() override;

 private:
  // The buffer row of logical row 1.
  int Origin();
  // Brings buffer row `y` into view, moving the window as little as it must.
  void Reveal(int y);
  // Moves the cleared screen's rows up by `rows` within the buffer.
  void ScrollUp(int rows);

  void* handle_ = nullptr;
  unsigned long found_cursor_size_ = 25;
  bool cleared_ = false;
  int cleared_origin_ = 0;
  // How many of the cleared screen's rows have scrolled off the buffer's top.
  int scrolled_ = 0;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_CONSOLE_SCREEN_H_
