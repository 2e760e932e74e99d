// SPDX-License-Identifier: MIT
#include "services/windows/console_screen.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/console.h"
#include "services/screen_size.h"
#include "services/windows/wide_text.h"

namespace morvenix {
namespace {

// A cleared screen owns the rows of the PC screen.
constexpr int kClearedRows = kScreenRows;

// A null handle, left by a constructor that found no console, fails here, so callers need no check
// of their own. `info` is meaningful only after true.
bool ReadInfo(void* handle, CONSOLE_SCREEN_BUFFER_INFO& info) {
  return handle != nullptr && GetConsoleScreenBufferInfo(handle, &info) != 0;
}

}  // namespace

ConsoleScreen::ConsoleScreen() {
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // A handle that cannot report its buffer is closed and handle_ stays null, so is_open() is false
  // and the destructor has nothing to undo.
  if (!GetConsoleScreenBufferInfo(out, &info)) {
    CloseHandle(out);
    return;
  }
  handle_ = out;
  CONSOLE_CURSOR_INFO cursor{};
  if (GetConsoleCursorInfo(out, &cursor)) found_cursor_size_ = cursor.dwSize;
  // Last, because PutBack uses handle_ and found_cursor_size_, which must be set before the guard
  // knows this object.
  TakeConsole(*this);
}

ConsoleScreen::~ConsoleScreen() {
  if (!handle_) return;
  // Released before the handle closes, since PutBack works through handle_.
  ReleaseConsole(*this);
  CloseHandle(handle_);
}

int ConsoleScreen::Origin() {
  // A screen cleared at buffer row 10 and since scrolled by 3 gives 7: logical row 4 is now at
  // buffer row 10, and rows 1 to 3 are gone. The result may be negative. Before any Clear, logical
  // row 1 moves with the window.
  if (cleared_) return cleared_origin_ - scrolled_;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return ReadInfo(handle_, info) ? info.srWindow.Top : 0;
}

int ConsoleScreen::Rows() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info)) return 0;
  const int window = info.srWindow.Bottom - info.srWindow.Top + 1;
  // A cleared screen owns its 25 rows even on a shorter window.
  return cleared_ ? std::max(window, kClearedRows) : window;
}

int ConsoleScreen::CursorRow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info)) return 0;
  // A cursor above logical row 1 is reported as row 1, since 0 means no console.
  return std::max(1, info.dwCursorPosition.Y - Origin() + 1);
}

int ConsoleScreen::CursorColumn() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info)) return 0;
  return info.dwCursorPosition.X + 1;
}

void ConsoleScreen::Reveal(int y) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info)) return;
  SMALL_RECT window = info.srWindow;
  const int height = window.Bottom - window.Top + 1;
  // The window keeps its height. With rows 0 to 19 in view, y = 24 gives rows 5 to 24; a row
  // already in view moves nothing.
  if (y > window.Bottom) {
    window.Bottom = static_cast<SHORT>(y);
    window.Top = static_cast<SHORT>(y - height + 1);
  } else if (y < window.Top) {
    window.Top = static_cast<SHORT>(y);
    window.Bottom = static_cast<SHORT>(y + height - 1);
  } else {
    return;
  }
  // TRUE makes the rectangle absolute buffer coordinates rather than offsets from the present
  // window.
  SetConsoleWindowInfo(handle_, TRUE, &window);
}

void ConsoleScreen::MoveCursor(int row, int column) {
  // Held to the end of the method. Once the console has been put back for the process's end,
  // allowed() is false and the cursor is left alone. Reveal and ScrollUp take no ConsoleCall
  // themselves and rely on their callers' one.
  ConsoleCall call;
  if (!call.allowed()) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info)) return;
  // A row or column of 0 keeps the cursor's present one.
  const int y = row == 0 ? info.dwCursorPosition.Y : Origin() + row - 1;
  const int x = column == 0 ? info.dwCursorPosition.X : column - 1;
  // A row that has scrolled away, or lies below the buffer, is not taken.
  const int top = cleared_ ? cleared_origin_ : 0;
  if (y < top || y >= info.dwSize.Y || x < 0 || x >= info.dwSize.X) return;
  SetConsoleCursorPosition(handle_, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void ConsoleScreen::ShowCursor(bool visible) {
  ConsoleCall call;
  if (!call.allowed()) return;
  if (!handle_) return;
  CONSOLE_CURSOR_INFO cursor{};
  // Size and visibility are set together, so a failed query needs a valid size; the zero from the
  // initializer would be refused.
  if (!GetConsoleCursorInfo(handle_, &cursor)) cursor.dwSize = found_cursor_size_;
  cursor.bVisible = visible ? TRUE : FALSE;
  SetConsoleCursorInfo(handle_, &cursor);
}

void ConsoleScreen::WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) {
  ConsoleCall call;
  if (!call.allowed()) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info) || bytes.empty()) return;
  if (cleared_) {
    // A buffer too short for the cleared screen's rows scrolls up just
    // enough to show the lowest row written, as a short terminal does.
    const int last_row = (first_cell + static_cast<int>(bytes.size()) - 1) / Console::kColumns;
    // With 25 rows in a 20-row buffer and Origin() 0, writing logical row 25 (last_row 24) gives
    // 24 - 19 = 5 rows to scroll.
    const int below = Origin() + last_row - (info.dwSize.Y - 1);
    if (below > 0) {
      ScrollUp(below);
      ReadInfo(handle_, info);
    }
  }
  // Read after the scroll, which changes scrolled_ and so Origin(): in the case above it is now
  // -5, and row index 24 lands on buffer row 19, the last.
  const int origin = Origin();
  const int top = cleared_ ? cleared_origin_ : 0;
  const int width = std::min<int>(Console::kColumns, info.dwSize.X);
  // The PC attribute is the console's: the blink bit shows as a bright
  // background, since the console does not blink.
  const WORD attributes = attribute;
  std::vector<CHAR_INFO> cells;
  std::size_t i = 0;
  int lowest = -1;
  while (i < bytes.size()) {
    const int cell = first_cell + static_cast<int>(i);
    const int row = cell / Console::kColumns;
    const int column = cell % Console::kColumns;
    // Each pass handles one row's part: 10 bytes from cell 75 become 5 at column 75 and 5 at
    // column 0 of the next row.
    const std::size_t run = std::min<std::size_t>(
        bytes.size() - i, static_cast<std::size_t>(Console::kColumns - column));
    const int y = origin + row;
    // Zero or negative when the run starts beyond a narrow buffer's width; the run is then
    // skipped, but `i` still moves past it.
    const int shown = std::min<int>(static_cast<int>(run), width - column);
    if (y >= top && y < info.dwSize.Y && shown > 0) {
      cells.resize(static_cast<std::size_t>(shown));
      for (int k = 0; k < shown; ++k) {
        cells[static_cast<std::size_t>(k)].Char.UnicodeChar =
            CellGlyph(static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]));
        cells[static_cast<std::size_t>(k)].Attributes = attributes;
      }
      SMALL_RECT region{static_cast<SHORT>(column), static_cast<SHORT>(y),
                        static_cast<SHORT>(column + shown - 1), static_cast<SHORT>(y)};
      WriteConsoleOutputW(handle_, cells.data(), COORD{static_cast<SHORT>(shown), 1}, COORD{0, 0},
                          &region);
      lowest = std::max(lowest, y);
    }
    i += run;
  }
  // Only rows really written count, and a screen never cleared leaves the window where the user
  // has it.
  if (cleared_ && lowest >= 0) Reveal(lowest);
}

void ConsoleScreen::Clear() {
  ConsoleCall call;
  if (!call.allowed()) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info)) return;
  const SMALL_RECT window = info.srWindow;
  const DWORD width = static_cast<DWORD>(info.dwSize.X);
  // The 25 rows the screen then owns are blank too where the window is
  // shorter.
  const int last =
      std::max<int>(window.Bottom, std::min<int>(window.Top + kClearedRows, info.dwSize.Y) - 1);
  // A window of rows 10 to 29 in a 300-row buffer gives last = 34, which makes 25 rows; in a
  // 30-row buffer it stops at 29.
  for (int y = window.Top; y <= last; ++y) {
    DWORD done = 0;
    const COORD start{0, static_cast<SHORT>(y)};
    FillConsoleOutputCharacterW(handle_, L' ', width, start, &done);
    FillConsoleOutputAttribute(handle_, 7, width, start, &done);
  }
  // From here Origin() is tied to this buffer row and no longer to the window. A later Clear
  // starts afresh from wherever the window then is.
  cleared_ = true;
  cleared_origin_ = window.Top;
  scrolled_ = 0;
  SetConsoleCursorPosition(handle_, COORD{0, window.Top});
}

void ConsoleScreen::BeforePrint(std::string_view text) {
  ConsoleCall call;
  if (!call.allowed()) return;
  // Without a cleared screen no logical rows are held fixed, so the console may scroll by itself.
  if (!cleared_) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info)) return;
  // Where the console's own cursor goes: line feeds, and a wrap at the end
  // of each row of the buffer.
  int x = info.dwCursorPosition.X;
  int y = info.dwCursorPosition.Y;
  int lowest = y;
  for (char c : text) {
    if (c == '\r') {
      x = 0;
    } else if (c == '\n') {
      ++y;
    } else if (c == '\b') {
      x = std::max(0, x - 1);
    } else if (c != '\a' && ++x >= info.dwSize.X) {
      // Filling the last column counts as a wrap at once: in an 80-column buffer, one character at
      // x = 79 leads to x = 0 on the next row.
      x = 0;
      ++y;
    }
    lowest = std::max(lowest, y);
  }
  // With 25 buffer rows and the cursor on the last, one line feed gives 25 - 24 = 1. ScrollUp
  // lifts the cursor to row 23, and the printed line feed then brings it to row 24 with no scroll
  // by the console.
  const int below = lowest - (info.dwSize.Y - 1);
  if (below > 0) ScrollUp(below);
}

void ConsoleScreen::ScrollUp(int rows) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info)) return;
  const int bottom = info.dwSize.Y - 1;
  const SHORT right = static_cast<SHORT>(info.dwSize.X - 1);
  // The rows below the first `rows` move up to the screen's first row, and
  // the rows they leave are blanked (a destination above the buffer, which
  // Windows would clip, is refused by wine).
  const int moved = bottom - cleared_origin_ + 1 - rows;
  // With origin 5, bottom 29 and 3 rows to scroll, 22 rows move from 8-29 to 5-26 and rows 27 to
  // 29 are blanked. Scrolling by the whole height or more moves nothing and blanks everything from
  // the origin down.
  if (moved > 0) {
    const SMALL_RECT region{0, static_cast<SHORT>(cleared_origin_ + rows), right,
                            static_cast<SHORT>(bottom)};
    // The clip keeps the change to the cleared screen's rows; what stands above them in the buffer
    // is untouched.
    const SMALL_RECT clip{0, static_cast<SHORT>(cleared_origin_), right,
                          static_cast<SHORT>(bottom)};
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = 7;
    ScrollConsoleScreenBufferW(handle_, &region, &clip,
                               COORD{0, static_cast<SHORT>(cleared_origin_)}, &blank);
  }
  const int first_blank = cleared_origin_ + std::max(moved, 0);
  for (int y = first_blank; y <= bottom; ++y) {
    DWORD done = 0;
    const COORD start{0, static_cast<SHORT>(y)};
    FillConsoleOutputCharacterW(handle_, L' ', static_cast<DWORD>(info.dwSize.X), start, &done);
    FillConsoleOutputAttribute(handle_, 7, static_cast<DWORD>(info.dwSize.X), start, &done);
  }
  // Counted in full even when no row was left to move, so that Origin() stays right for later
  // rows.
  scrolled_ += rows;
  // The cursor goes up with the text it was on.
  COORD cursor = info.dwCursorPosition;
  cursor.Y = static_cast<SHORT>(std::max<int>(cleared_origin_, cursor.Y - rows));
  SetConsoleCursorPosition(handle_, cursor);
}

void ConsoleScreen::ShowAtCursor(std::string_view text) {
  ConsoleCall call;
  if (!call.allowed()) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info)) return;
  // The text is cut at the end of the row, since the write would otherwise run on into the next
  // one. At column 70 of 80, 10 characters fit.
  const int room = info.dwSize.X - info.dwCursorPosition.X;
  std::wstring glyphs;
  for (char c : text.substr(0, static_cast<std::size_t>(std::max(room, 0)))) {
    glyphs += CellGlyph(static_cast<unsigned char>(c));
  }
  DWORD done = 0;
  WriteConsoleOutputCharacterW(handle_, glyphs.data(), static_cast<DWORD>(glyphs.size()),
                               info.dwCursorPosition, &done);
  // Writing characters leaves the cells' old attributes, so the same cells are given the current
  // one separately. Neither call moves the cursor.
  FillConsoleOutputAttribute(handle_, info.wAttributes, static_cast<DWORD>(glyphs.size()),
                             info.dwCursorPosition, &done);
}

void ConsoleScreen::Bell() {
  ConsoleCall call;
  if (!call.allowed() || !handle_) return;
  DWORD done = 0;
  WriteConsoleW(handle_, L"\a", 1, &done, nullptr);
}

bool ConsoleScreen::BufferCursor(int& column, int& row, int& width, int& height) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // On false the four outputs are left as the caller had them.
  if (!ReadInfo(handle_, info)) return false;
  column = info.dwCursorPosition.X;
  row = info.dwCursorPosition.Y;
  width = info.dwSize.X;
  height = info.dwSize.Y;
  return true;
}

void ConsoleScreen::EraseFrom(int column, int row) {
  ConsoleCall call;
  if (!call.allowed()) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ReadInfo(handle_, info)) return;
  const COORD start{static_cast<SHORT>(std::max(column, 0)), static_cast<SHORT>(std::max(row, 0))};
  // Cells are counted in one run through the buffer, and `end` is just past the cursor's row. At
  // width 80, with the cursor on row 12 and a start of column 5, row 10, that is 1040 - 805 = 235
  // cells.
  const int end = (info.dwCursorPosition.Y + 1) * info.dwSize.X;
  const int first = start.Y * info.dwSize.X + start.X;
  if (end > first) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(handle_, L' ', static_cast<DWORD>(end - first), start, &done);
    FillConsoleOutputAttribute(handle_, 7, static_cast<DWORD>(end - first), start, &done);
  }
  // Done even when nothing was blanked, as when the start lies below the cursor's row.
  SetConsoleCursorPosition(handle_, start);
}

// Takes no ConsoleCall, unlike the other methods that change the console, because it is called
// under the guard. The handle is open here: only a screen with a console is registered.
void ConsoleScreen::PutBack() {
  CONSOLE_CURSOR_INFO cursor{};
  if (!GetConsoleCursorInfo(handle_, &cursor)) cursor.dwSize = found_cursor_size_;
  cursor.bVisible = TRUE;
  SetConsoleCursorInfo(handle_, &cursor);
}

}  // namespace morvenix
