// SPDX-License-Identifier: MIT
// The bytes that show the console on a terminal: code page 437 glyphs,
// colour attributes, cell writes that leave the cursor where it is, and
// standard output shown at the cursor as on the PC's teletype.
//
// Everything here only builds bytes and tracks the cursor; the console writes
// them. Rows and columns count from 1.
#ifndef MORVENIX_SERVICES_TERMINAL_TERMINAL_OUTPUT_H_
#define MORVENIX_SERVICES_TERMINAL_TERMINAL_OUTPUT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/screen_size.h"
#include "services/terminal/terminal_only.h"

namespace morvenix {

struct TerminalStyle {
  bool utf8 = true;          // glyphs as UTF-8; otherwise ASCII look-alikes
  bool true_colour = false;  // the exact PC palette as 24-bit colours
  // False for a terminal that understands no control sequences: printed
  // text reaches it as glyphs and plain line ends only.
  bool controls = true;
  // False for a terminal whose terminfo entry gives no colours at all: cell
  // writes then send renditions (bold, reverse, blink) and no colours.
  bool colours = true;
};

// The PC palette: colour number 0 to 15 as 0xRRGGBB.
extern const std::uint32_t kPcPalette[16];

// Appends the glyph of code page 437 `byte`: its UTF-8 form, or a printable
// ASCII stand-in ("?" where there is no likeness). Never a control byte.
void AppendGlyph(std::string& out, unsigned char byte, bool utf8);

// The SGR sequence that sets the colours and blinking of `attribute` from the
// normal state: PC colours 0 to 7 in ANSI order, bright foregrounds as 90 to
// 97, or the palette's exact RGB values.
std::string AttributeSgr(std::uint8_t attribute, bool true_colour);
// AttributeSgr in `style`; without colours, renditions only: bold for a
// bright foreground, reverse for a background other than black, blinking.
std::string StyleSgr(std::uint8_t attribute, const TerminalStyle& style);

// Appends the bytes that write `bytes` into row `row` from column `column` on
// a terminal `width` columns wide, in `attribute`. The cursor is saved and
// restored around them and the colour is normal again afterwards; the
// columns past `width` (and before column 1) are left out.
void AppendCells(std::string& out, int row, int column, std::string_view bytes,
                 std::uint8_t attribute, int width, const TerminalStyle& style);

// The program's view of the terminal: which of its rows the terminal shows,
// where the terminal's cursor is, and standard output shown there: every byte
// as its glyph, CR and LF acting, BEL ringing, the line wrapping where the
// terminal's own line ends, narrow or wide (as the terminal itself wraps it,
// so that printing never needs to ask where the cursor is), and scrolling at
// the bottom. Nothing is drawn outside the terminal's size; a cursor placed
// outside it is tracked until it comes back.
//
// Rows are the program's (logical) rows. Once the terminal has been cleared
// the program owns the PC's 25 rows, and on a terminal with fewer the view
// follows what is written, as a teletype scrolls: a glyph or cell written
// below the terminal's last row scrolls it up just enough to show that row,
// so that logical row r is terminal row r - offset(). Moving the cursor (or a
// line feed) below the view writes nothing and scrolls nothing. On a cleared
// terminal narrower than 80 columns printed text is cut at the terminal's
// last column rather than wrapped, so that every row keeps its own terminal
// row and no cell write or cursor move lands on text wrapped into its place.
class TerminalView {
 public:
  static constexpr int kTeletypeColumns = kScreenColumns;
  static constexpr int kPcRows = kScreenRows;

  // The terminal's real size.
  void SetSize(int rows, int columns);
  // The position becomes unknown: the terminal's cursor is wherever it is.
  void Forget();
  // The terminal reported its cursor here.
  void Learn(int row, int column);
  // The terminal was cleared and its cursor homed: the program owns its rows.
  void Home();
  // Whether the program owns the terminal's rows (it has cleared it).
  bool owned() const { return owned_; }
  // How many logical rows have scrolled away above the terminal's top.
  int offset() const { return offset_; }
  // The terminal row that shows logical row `row`, after scrolling the view
  // as far as needed to show it when the program owns the rows; nothing when
  // the row is not on the terminal.
  std::optional<int> ShownRow(int row, std::string& out);
  // At the end: a cursor below the view is brought into it, so that what
  // comes next does not overwrite the last row shown.
  void RevealCursor(std::string& out);
  // The kernel echoed a typed line of `characters` and then a line end.
  void AfterLineEcho(std::size_t characters);

  std::optional<int> row() const { return row_; }
  std::optional<int> column() const { return column_; }

  // Moves the cursor; the move is sent only when the place is on the terminal.
  void MoveTo(int row, int column, std::string& out);
  // Moves the cursor to `column` of its row, known or not (carriage return
  // and a move right); past the terminal's width it waits at the last column.
  void MoveToColumn(int column, std::string& out);
  // Moves the cursor to `row`, keeping its column, known or not.
  void MoveToRow(int row, std::string& out);
  // Counts every change of the terminal's cursor place (moves, printing,
  // clearing, a place forgotten), so that a place kept by the terminal can be
  // known to be still the cursor's.
  int moves() const { return moves_; }
  // Appends the bytes that show standard output `bytes` at the cursor.
  void Print(std::string_view bytes, const TerminalStyle& style, std::string& out);

 private:
  bool OnTerminal() const;
  // Whether the view follows what is written (owned rows, a short terminal).
  bool Viewed() const { return owned_ && rows_ < kPcRows; }
  // The terminal row of logical row `row`.
  int Shown(int row) const;
  // Scrolls the view up until logical row `row` (at most 25) is on it.
  void Reveal(int row, std::string& out);
  void SendMove(std::string& out);
  void CarriageReturn(std::string& out);
  void LineFeed(std::string& out);
  void ViewedLineFeed(std::string& out);

  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  std::optional<int> row_;
  std::optional<int> column_;
  // Whether the terminal's cursor stands at (row_, column_); a position that
  // is not known counts as in step.
  bool in_step_ = true;
  int moves_ = 0;
  bool owned_ = false;
  int offset_ = 0;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_TERMINAL_OUTPUT_H_
