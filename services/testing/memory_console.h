// SPDX-License-Identifier: MIT
// An in-memory console for tests: exactly 25 x 80 cells, a cursor, a captured
// standard output and a scripted keyboard. It records everything a program
// does so that tests can assert on the state rather than on escape bytes.
#ifndef MORVENIX_SERVICES_TESTING_MEMORY_CONSOLE_H_
#define MORVENIX_SERVICES_TESTING_MEMORY_CONSOLE_H_

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "services/console.h"
#include "services/testing/test_only.h"

namespace morvenix {

struct Cell {
  char character = ' ';
  std::uint8_t attribute = 7;
};

class MemoryConsole : public Console {
 public:
  MemoryConsole();

  // --- What the test sets up ---

  // Marks standard output redirected: its bytes are only captured and no
  // longer shown at the cursor.
  void set_redirected(bool redirected) { redirected_ = redirected; }
  void set_monochrome(bool monochrome) { monochrome_ = monochrome; }
  // Marks the keys as coming from a pipe rather than a person at a terminal.
  void set_keyboard_piped(bool piped) { keyboard_piped_ = piped; }
  // Keys for PollKey and ReadLine, in order. A line for ReadLine ends at the
  // key 13 (Enter). When the script runs out the keyboard has ended.
  void Type(std::initializer_list<int> keys);
  void Type(std::string_view characters);
  // Called whenever the program waits for a key; a test may look at the screen
  // there and type more keys.
  void set_on_wait(std::function<void(MemoryConsole&)> on_wait) { on_wait_ = std::move(on_wait); }
  // Makes every later write to standard output fail, as on a full disk.
  void FailOutput() { output_fails_ = true; }

  // --- What the test reads back ---

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  // The characters of one row, 80 bytes.
  std::string RowText(int row) const;
  bool cursor_visible() const { return cursor_visible_; }
  // Everything written to standard output, redirected or not.
  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }
  std::size_t keys_left() const { return keys_.size(); }
  int waits() const { return waits_; }

  // --- Console ---
  int CursorRow() override { return row_; }
  int CursorColumn() override { return column_; }
  void ShowCursor() override { cursor_visible_ = true; }
  void HideCursor() override { cursor_visible_ = false; }
  void ClearScreen() override;
  Integer MonochromeDisplay() override { return monochrome_ ? kTrue : kFalse; }
  bool KeyboardIsTerminal() override { return !keyboard_piped_; }
  int ScreenRows() override { return kRows; }
  int PollKey() override;
  bool WaitForKey() override;
  void ReportError(std::string_view message) override;

 protected:
  void WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) override;
  void MoveCursor(int row, int column) override;
  bool WriteOutput(std::string_view bytes) override;
  Text ReadKeyboardLine(std::size_t limit) override;

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  // Shows a byte at the cursor as a teletype does.
  void Teletype(char byte);
  void LineFeed();

  std::array<Cell, kRows * kColumns> cells_;
  int row_ = 1;
  int column_ = 1;
  bool cursor_visible_ = true;
  bool redirected_ = false;
  bool monochrome_ = false;
  bool keyboard_piped_ = false;
  bool output_fails_ = false;
  std::string output_;
  std::string errors_;
  std::deque<int> keys_;
  std::function<void(MemoryConsole&)> on_wait_;
  int waits_ = 0;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TESTING_MEMORY_CONSOLE_H_
