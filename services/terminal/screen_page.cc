// SPDX-License-Identifier: MIT
#include "services/terminal/screen_page.h"

#include <algorithm>

#include "services/terminal/terminal_output.h"

namespace morvenix {

// Keeps a grid of cells, row after row, that painting and printing both fill. Writes raise lowest_
// and giving rows out raises shown_, so the rows after shown_ are those still owed as text; a
// scroll lowers both along with the cells. Clear must come first, since cells_ is empty until then
// and the writers index it unchecked.
void ScreenPage::Clear() {
  active_ = true;
  cells_.assign(kRows * kColumns, Cell{});
  row_ = 1;
  column_ = 1;
  lowest_ = 0;
  shown_ = 0;
}

void ScreenPage::Wrote(int row) { lowest_ = std::max(lowest_, row); }

void ScreenPage::Put(int first_cell, std::string_view bytes, std::uint8_t attribute) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    int cell = first_cell + static_cast<int>(i);
    // A run that starts before the page loses only its head: from first_cell -2, the third byte
    // lands in cell 0.
    if (cell < 0) continue;
    if (cell >= kRows * kColumns) break;
    cells_[static_cast<std::size_t>(cell)] = {static_cast<unsigned char>(bytes[i]), attribute,
                                              false};
    Wrote(cell / kColumns + 1);
  }
}

void ScreenPage::PutOnCursorRow(int column, std::string_view bytes, std::uint8_t attribute) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    int at = column + static_cast<int>(i);
    if (at < 1) continue;
    if (at > kColumns) break;
    cells_[static_cast<std::size_t>(Index(row_, at))] = {static_cast<unsigned char>(bytes[i]),
                                                         attribute, false};
    Wrote(row_);
  }
}

void ScreenPage::MoveTo(int row, int column) {
  // Clamping keeps Index within cells_ for the prints that follow.
  if (row != 0) row_ = std::clamp(row, 1, kRows);
  if (column != 0) column_ = std::clamp(column, 1, kColumns);
}

void ScreenPage::LineFeed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // The PC's screen scrolls up by a row.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{});
  // Row counts move up with the text: if rows 1 to 5 were given out, they are now rows 1 to 4.
  shown_ = std::max(0, shown_ - 1);
  lowest_ = std::max(0, lowest_ - 1);
}

void ScreenPage::Print(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\r') {
      column_ = 1;
    } else if (c == '\n') {
      LineFeed();
    } else if (c != '\a') {
      cells_[static_cast<std::size_t>(Index(row_, column_))] = {static_cast<unsigned char>(c), 7,
                                                                true, true};
      Wrote(row_);
      // The wrap comes at once, so column_ never rests at 81; a byte in the last cell of row 25
      // scrolls the page.
      if (++column_ > kColumns) {
        column_ = 1;
        LineFeed();
      }
    }
  }
}

std::string ScreenPage::TakeUnshownRows(bool utf8) {
  std::string out;
  // The cursor's row holds a prompt when the cursor stands after text there.
  int last = std::max(lowest_, column_ > 1 ? row_ : 0);
  for (int row = shown_ + 1; row <= last; ++row) {
    int end = kColumns;
    // A blank that was printed is the text's own (a title's last blank).
    while (end > 0 && At(row, end).byte == ' ' && !At(row, end).printed) --end;
    bool prompt = row == last && row == row_ && column_ > 1;
    // Blanks up to the cursor are kept: with the cursor at column 10 after six letters, nine cells
    // go out.
    if (prompt) end = std::max(end, column_ - 1);
    for (int column = 1; column <= end; ++column) AppendGlyph(out, At(row, column).byte, utf8);
    if (!prompt) out += "\r\n";
  }
  shown_ = std::max(shown_, last);
  return out;
}

}  // namespace morvenix
