// SPDX-License-Identifier: MIT
// The screen on a Linux terminal: the controlling terminal (/dev/tty), opened
// at its first use, with its size, cell writes, the cursor and where it is.
//
// Nothing is reported for the screen: a terminal that has gone away, or none
// at all, leaves the program running to its end with its drawing dropped.
#ifndef MORVENIX_SERVICES_TERMINAL_SCREEN_H_
#define MORVENIX_SERVICES_TERMINAL_SCREEN_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "services/posix/file_descriptor.h"
#include "services/screen_size.h"
#include "services/terminal/cell_position.h"
#include "services/terminal/screen_page.h"
#include "services/terminal/terminal_info.h"
#include "services/terminal/terminal_keyboard.h"
#include "services/terminal/terminal_only.h"
#include "services/terminal/terminal_output.h"

namespace morvenix {

class Screen {
 public:
  // `keyboard` reads standard input, a terminal when `input_terminal`; the
  // cursor position is asked through it when it reads the screen's own
  // terminal. `output_terminal` says whether standard output is a terminal,
  // whose size then decides where shown output wraps even without a screen.
  Screen(const TerminalEnvironment& environment, TerminalKeyboard& keyboard, bool input_terminal,
         bool output_terminal);
  // Close().
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Opens the terminal at the first call, reads its size and installs the
  // signal handlers that restore it on every way out (terminal_guard.h).
  // Later calls bring the size up to date after a resize. True when there is
  // a screen.
  bool Open();
  // After a resize (SIGWINCH): the new size taken, true; false when the size
  // has not changed since the last look.
  bool TakeResize();
  // Shows a hidden cursor again and lets go of the terminal.
  void Close();

  // The rows cell writes may use: the terminal's height once open, and at
  // least 25 once the program has cleared it; 25 without a screen.
  int rows();
  void ShowCursor();
  void HideCursor();
  // The whole terminal in the normal colour, the cursor home.
  void Clear();
  // A run of bytes for cells first_cell onward (80 to a row), each row's part
  // cut to the terminal's size.
  void WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute);
  // Moves the cursor; a row or column 0 (one that nobody could tell) is
  // wherever the cursor's is.
  void MoveCursor(int row, int column);
  // The cursor's place, asked of the terminal when nothing else tells it;
  // nothing when the terminal cannot tell, and the place stays unknown.
  std::optional<CellPosition> Position();
  // Writes `bytes` into the cursor's own row from `column` (80 to a row, cut
  // to the terminal's width) without having to know the row; the cursor
  // stays.
  void WriteOnCursorRow(int column, std::string_view bytes, std::uint8_t attribute);
  // Keeps the cursor's place: its position when known, else in the
  // terminal's own saved cursor, so that nothing is asked.
  void KeepCursorPlace();
  // Back to the kept place; nothing when none was kept, or when the kept
  // place was lost (the terminal's saved cursor was needed for a cell write
  // after the cursor had moved).
  void ReturnToKeptPlace();
  // Whether the cursor's place is known without asking.
  bool PositionKnown() const { return cursor_.row() && cursor_.column(); }
  // Forgets the cursor's place: something else has moved it.
  void ForgetPosition() { cursor_.Forget(); }

  // A terminal that understands no control sequences (TERM dumb or unset):
  // the screen still takes the echo of typed lines and the rows of a page,
  // but no cell writes, cursor moves or clearing reach it.
  bool plain() const { return plain_; }
  // What the program drew since it last cleared the screen.
  ScreenPage& page() { return page_; }
  // On a plain terminal, before a wait: the page's rows not given out yet,
  // as text, so that no program waits without its prompt in view.
  void ShowPage();
  // Before a wait for a key: ShowPage on a plain terminal; elsewhere a prompt
  // printed past the terminal's last column comes into view (PromptShift).
  void BeforeKeyWait();
  // Before a line is read: ShowPage, and the page is kept no longer.
  void EndPage();
  // After the terminal changed size, or the program continued after a stop,
  // while it waits on a page: the page is drawn again by the rule for short
  // terminals; a plain terminal, which cannot draw over its lines, gets the
  // page's rows again as text, after a stop only.
  void RedrawPage(bool continued);

  // The bytes that blank `length` cells from logical `row`, `column` in the
  // normal colour and put the cursor at the start of `end_row`, for a way
  // out that runs no program code; empty where nothing can be drawn.
  std::string ErasingBytes(int row, int column, int length, int end_row);
  // Raw bytes to the terminal; dropped without a screen.
  void Send(std::string_view bytes);
  // Where the terminal's cursor stands, for output shown there.
  TerminalView& cursor() { return cursor_; }
  const TerminalStyle& style() const { return style_; }
  bool is_open() const { return fd_.valid(); }

 private:
  // How many columns left of its place the page's cursor row is drawn, so
  // that a prompt printed on a cleared screen stays in view on a terminal too
  // narrow for it: the blanks that begin the row give way until what was
  // printed up to the cursor ends at the terminal's last column. 0 where it
  // fits, behind a hidden cursor, and for a row that holds painted cells or
  // text after the cursor.
  int PromptShift() const;
  // Draws the cursor's row `shift` columns left of its place, the cursor
  // after it.
  void DrawShiftedPrompt(int shift);
  // WriteCells on the terminal, without the page.
  void DrawCells(int first_cell, std::string_view bytes, std::uint8_t attribute);
  // Asks the terminal where its cursor is; nothing when it does not answer
  // in time, or cannot be asked.
  std::optional<CellPosition> AskPosition();
  // Before the terminal's saved cursor is used for something else: whether
  // it still holds the kept place.
  void SavedCursorNeeded();
  // The style for cells: style() with the colours the terminfo entry gives.
  const TerminalStyle& CellStyle();
  // Takes the size of terminal `fd` for the screen and its cursor.
  void ApplySize(int fd);

  const TerminalEnvironment& environment_;
  TerminalKeyboard& keyboard_;
  const bool input_terminal_;
  const bool output_terminal_;
  TerminalStyle style_;
  const bool plain_;
  ScreenPage page_;
  std::optional<CellPosition> kept_page_;
  bool colours_looked_up_ = false;
  // The cursor's move count after the prompt was last drawn shifted, so that
  // a wait after another does not draw it again.
  int shifted_moves_ = -1;

  bool tried_ = false;
  FileDescriptor fd_;
  // Whether the keyboard is the screen's terminal, so that its answers to
  // queries arrive among the keys.
  bool keyboard_on_screen_ = false;
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  TerminalView cursor_;
  bool cursor_hidden_ = false;
  bool position_unanswered_ = false;
  // The kept place: a known position, or the terminal's saved cursor.
  std::optional<CellPosition> kept_;
  bool kept_by_terminal_ = false;
  int kept_moves_ = 0;  // the cursor's move count when it was kept
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_SCREEN_H_
