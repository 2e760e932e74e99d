// SPDX-License-Identifier: MIT
// What a program has drawn on a screen it cleared: the PC's 25 rows of 80
// cells, with the cell writes and the standard output shown at its cursor as
// the PC's teletype shows it. Kept so that a terminal that understands no
// control sequences can be given the page as rows of text before a wait, and
// so that the page can be drawn again when the terminal changes size.
#ifndef MORVENIX_SERVICES_TERMINAL_SCREEN_PAGE_H_
#define MORVENIX_SERVICES_TERMINAL_SCREEN_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/screen_size.h"
#include "services/terminal/terminal_only.h"

namespace morvenix {

class ScreenPage {
 public:
  static constexpr int kRows = kScreenRows;
  static constexpr int kColumns = kScreenColumns;

  struct Cell {
    unsigned char byte = ' ';
    std::uint8_t attribute = 7;
    // Cleared or printed, rather than painted: shown in the terminal's own
    // colours, not in an attribute.
    bool normal = true;
    // Printed, blank or not: kept when the row is given out as text.
    bool printed = false;
  };

  // A cleared screen: every cell blank, the cursor home, nothing shown yet.
  // The page is kept from now on.
  void Clear();
  // The page is no longer kept (the program has gone on to a dialogue).
  void End() { active_ = false; }
  bool active() const { return active_; }

  // Cells first_cell onward (80 to a row); those past the last row are left out.
  void Put(int first_cell, std::string_view bytes, std::uint8_t attribute);
  // Bytes into the cursor's own row from `column`, cut at the row's end.
  void PutOnCursorRow(int column, std::string_view bytes, std::uint8_t attribute);
  // Moves the cursor; a row or column 0 keeps the cursor's.
  void MoveTo(int row, int column);
  // Standard output at the cursor: CR and LF act (a line feed on the last row
  // scrolls the page up), BEL does nothing here, every other byte takes a
  // cell in the normal colour and the line wraps after column 80.
  void Print(std::string_view bytes);

  // The cell at `row`, `column` (from 1) of a page that has been cleared.
  const Cell& At(int row, int column) const {
    return cells_[static_cast<std::size_t>(Index(row, column))];
  }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  // The lowest row written since the clearing; 0 for none.
  int lowest_row() const { return lowest_; }

  // The rows written since the clearing that have not been given out yet, as
  // text lines of glyphs (without the blanks after a row's last cell that was
  // printed or painted other than blank), each ended by CR LF but the cursor's own row when
  // it is the last one, which ends where the cursor stands (so that what is
  // typed next follows its prompt). Those rows count as given out.
  std::string TakeUnshownRows(bool utf8);
  // Every row counts as not given out yet: after a stop the page is given
  // out again, whole, below what the shell wrote.
  void ShowAgain() { shown_ = 0; }

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void Wrote(int row);
  void LineFeed();

  bool active_ = false;
  // Made by the first clearing: most runs clear no screen, and need not
  // write the 8,000 bytes of a page.
  std::vector<Cell> cells_;
  int row_ = 1;
  int column_ = 1;
  int lowest_ = 0;
  int shown_ = 0;  // rows 1 to shown_ have been given out
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_SCREEN_PAGE_H_
