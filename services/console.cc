// SPDX-License-Identifier: MIT
#include "services/console.h"

#include <algorithm>

#include "services/cp437.h"
#include "services/program.h"

namespace morvenix {

// Turns the screen, output and keyboard calls of a program into the primitives that a backend
// overrides. Cell writes are clipped here and go to WriteCells, apart from standard output.
// Printed text goes through WriteOutput, and the column count and open line grow only when that
// succeeds. A failed write is remembered until EndProgram turns it into the exit status.
void Console::PutText(std::string_view text, int row, int column, int attribute) {
  // Index arithmetic in 64 bits: rows and columns come from user input.
  std::int64_t first = (std::int64_t{row} - 1) * kColumns + (std::int64_t{column} - 1);
  std::int64_t cells = std::int64_t{ScreenRows()} * kColumns;
  // Row 1, column -1 gives first = -2, so begin is 0 and the substr below skips the first two
  // bytes.
  std::int64_t begin = std::max<std::int64_t>(first, 0);
  std::int64_t end = std::min<std::int64_t>(first + static_cast<std::int64_t>(text.size()), cells);
  if (begin >= end) return;
  WriteCells(
      static_cast<int>(begin),
      text.substr(static_cast<std::size_t>(begin - first), static_cast<std::size_t>(end - begin)),
      static_cast<std::uint8_t>(attribute & 0xFF));
}

void Console::Locate(std::optional<int> row, std::optional<int> column,
                     std::optional<int> visible) {
  // Only the part not given is asked for: a terminal may have to query its
  // cursor to tell it.
  if (row || column) MoveCursor(row ? *row : CursorRow(), column ? *column : CursorColumn());
  if (visible) {
    if (*visible == 1) {
      ShowCursor();
    } else {
      HideCursor();
    }
  }
}

void Console::KeepCursorPlace() {
  kept_row_ = CursorRow();
  kept_column_ = CursorColumn();
}

void Console::ReturnToKeptPlace() {
  // Row 0 means that nothing was kept or that the row was unknown then; either way the cursor
  // stays.
  if (kept_row_ != 0) MoveCursor(kept_row_, kept_column_);
}

void Console::PrintText(std::string_view text) {
  if (text.empty()) return;
  if (WriteOutput(text)) {
    column_count_ += static_cast<int>(text.size());
    // Only the end of a long line can be a prompt on the screen.
    open_line_ += text;
    if (open_line_.size() > 1024) open_line_.erase(0, open_line_.size() - 512);
  } else {
    output_failed_ = true;
  }
}

void Console::PrintLine(std::string_view text) {
  PrintText(text);
  if (WriteOutput("\r\n")) {
    column_count_ = 0;
    open_line_.clear();
  } else {
    output_failed_ = true;
  }
}

void Console::PrintTab(int n) {
  // With 3 bytes on the line, PrintTab(9) writes 5 blanks, and the next byte lands in column 9.
  if (column_count_ < n - 1) PrintText(Spaces(static_cast<Integer>(n - 1 - column_count_)));
}

void Console::PrintNumber(LongInteger value) {
  PrintText(NumText(value));
  PrintText(" ");
}

Text Console::ReadLine() {
  Text line = ReadKeyboardLine(kLineInputLimit);
  column_count_ = 0;
  open_line_.clear();
  last_line_ = line;
  return line;
}

std::string Console::LineHostBytes() const { return Cp437ToUtf8(last_line_); }

void Console::EndProgram(int status) {
  // Flushed before the flag is tested, since held-back output may fail only now.
  if (!Flush()) output_failed_ = true;
  if (output_failed_) {
    if (!OutputReaderLeft()) ReportError("cannot write standard output: " + OutputFailureReason());
    status = kOutputFailedStatus;
  }
  EndRun(status & 0xFF);
}

}  // namespace morvenix
