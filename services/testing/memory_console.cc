// SPDX-License-Identifier: MIT
#include "services/testing/memory_console.h"

#include <algorithm>

#include "services/keys.h"

namespace morvenix {

// Plays the screen, keyboard and standard output in memory. Keys wait in one queue that polling
// and line input both drain, while output is captured and, unless redirected, also drawn at the
// cursor through Teletype. A test's wait hook can refill the queue when it has run dry.
MemoryConsole::MemoryConsole() = default;

void MemoryConsole::Type(std::initializer_list<int> keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void MemoryConsole::Type(std::string_view characters) {
  // Without the cast, bytes from 128 up could turn negative where char is signed, and
  // ReadKeyboardLine drops such keys.
  for (char c : characters) keys_.push_back(static_cast<unsigned char>(c));
}

std::string MemoryConsole::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) text += At(row, column).character;
  return text;
}

void MemoryConsole::ClearScreen() {
  cells_.fill(Cell{});
  row_ = 1;
  column_ = 1;
}

int MemoryConsole::PollKey() {
  if (keys_.empty()) return 0;
  int key = keys_.front();
  keys_.pop_front();
  return key;
}

// The hook runs only on an empty queue. If it adds nothing, the result is false, meaning the
// keyboard has ended.
bool MemoryConsole::WaitForKey() {
  ++waits_;
  if (keys_.empty() && on_wait_) on_wait_(*this);
  return !keys_.empty();
}

void MemoryConsole::ReportError(std::string_view message) {
  errors_.append(message);
  errors_ += '\n';
}

// Cells count from 0 here, the cursor stays put, and the caller must keep the whole run inside the
// array.
void MemoryConsole::WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    cells_[first_cell + i] = Cell{bytes[i], attribute};
  }
}

void MemoryConsole::MoveCursor(int row, int column) {
  row_ = row;
  column_ = column;
}

bool MemoryConsole::WriteOutput(std::string_view bytes) {
  if (output_fails_) return false;
  output_.append(bytes);
  if (!redirected_) {
    for (char byte : bytes) Teletype(byte);
  }
  return true;
}

Text MemoryConsole::ReadKeyboardLine(std::size_t limit) {
  Text line;
  if (on_wait_ && keys_.empty()) on_wait_(*this);
  while (!keys_.empty()) {
    int key = keys_.front();
    keys_.pop_front();
    if (key == keys::kEnter) break;
    // Keys beyond the limit, and codes of 0 or less, are consumed but not stored, so they do not
    // leak into the next line.
    if (key > 0 && line.size() < limit) line += static_cast<char>(key);
  }
  if (!redirected_) {
    // The echo of what was typed, as the screen shows it.
    for (char byte : line) Teletype(byte);
  }
  // Only this line end reaches the captured output; the echo above goes to the screen alone.
  WriteOutput("\r\n");
  return line;
}

void MemoryConsole::Teletype(char byte) {
  // A cursor placed off the screen by a caller writes nothing.
  bool on_screen = row_ >= 1 && row_ <= kRows && column_ >= 1 && column_ <= kColumns;
  switch (byte) {
    case '\r':
      column_ = 1;
      return;
    case '\n':
      LineFeed();
      return;
    case '\a':
      return;
    default:
      // Only the character changes; the cell keeps its attribute.
      if (on_screen) cells_[Index(row_, column_)].character = byte;
      // Wraps as soon as column 80 is written, so a character in the last cell of row 25 scrolls
      // the screen.
      if (++column_ > kColumns) {
        column_ = 1;
        LineFeed();
      }
  }
}

void MemoryConsole::LineFeed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // Scrolls by one row: rows 2 to 25 move up, then the last row is blanked with default cells.
  std::move(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{});
  row_ = kRows;
}

}  // namespace morvenix
