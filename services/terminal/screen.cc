// SPDX-License-Identifier: MIT
#include "services/terminal/screen.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "services/posix/ending_signals.h"
#include "services/terminal/escapes.h"
#include "services/terminal/terminal_guard.h"

namespace morvenix {
namespace {

// Answers to the cursor position query later than this are not waited for.
constexpr int kCursorReportTimeoutMs = TerminalKeyboard::kCursorReportTimeoutMs;
constexpr int kCellColumns = kScreenColumns;

struct WindowSize {
  int rows;
  int columns;
};

// The window size of terminal `fd`, when it tells one.
std::optional<WindowSize> ReadWindowSize(int fd) {
  struct winsize size {};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return WindowSize{size.ws_row, size.ws_col};
}

// Whether `fd` is the process's controlling terminal (/dev/tty itself is
// another device node, so devices cannot be compared).
bool ControllingTerminal(int fd) {
  pid_t session = tcgetsid(fd);
  return session >= 0 && session == getsid(0);
}

// Whether descriptors `a` and `b` are the same terminal device.
bool SameTerminal(int a, int b) {
  struct stat sa = {};
  struct stat sb = {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) &&
         sa.st_rdev == sb.st_rdev;
}

// The terminal the screen is drawn on: the controlling one, else one on
// standard output, else one on standard input (a process started by setsid
// from a terminal keeps its descriptors on it); -1 for none. Kept clear of 0
// to 2, which may be closed and then mean something else. Whether the
// standard descriptors are terminals is known already, and not asked again.
int OpenScreenTerminal(bool output_terminal, bool input_terminal, bool& controlling) {
  controlling = true;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    controlling = false;
    int found = output_terminal ? STDOUT_FILENO : input_terminal ? STDIN_FILENO : -1;
    if (found < 0) return -1;
    return fcntl(found, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  }
  if (fd <= STDERR_FILENO) {
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    fd = moved;
  }
  return fd;
}

}  // namespace

Screen::Screen(const TerminalEnvironment& environment, TerminalKeyboard& keyboard,
               bool input_terminal, bool output_terminal)
    : environment_(environment),
      keyboard_(keyboard),
      input_terminal_(input_terminal),
      output_terminal_(output_terminal),
      style_{environment.utf8, environment.true_colour, !environment.Dumb()},
      plain_(environment.Dumb()) {}

Screen::~Screen() { Close(); }

bool Screen::Open() {
  if (!tried_) {
    tried_ = true;
    bool controlling = false;
    fd_.Reset(OpenScreenTerminal(output_terminal_, input_terminal_, controlling));
    if (fd_.valid()) {
      keyboard_on_screen_ =
          input_terminal_ &&
          (controlling ? ControllingTerminal(STDIN_FILENO) : SameTerminal(STDIN_FILENO, fd_.get()));
      // A terminal that understands no control sequences gets none, not
      // even on the way out.
      if (!plain_) terminal_guard::SetScreen(fd_.get());
      terminal_guard::Install();
      ApplySize(fd_.get());
    } else if (output_terminal_) {
      ApplySize(STDOUT_FILENO);
    }
  } else {
    TakeResize();
  }
  return fd_.valid();
}

bool Screen::TakeResize() {
  if (!terminal_guard::TakeResize()) return false;
  if (fd_.valid()) {
    ApplySize(fd_.get());
    // A terminal may move its cursor when its size changes.
    cursor_.Forget();
  }
  return true;
}

void Screen::ApplySize(int fd) {
  std::optional<WindowSize> size = ReadWindowSize(fd);
  if (fd_.valid()) {
    if (size) {
      rows_ = size->rows;
      columns_ = size->columns;
    }
    cursor_.SetSize(rows_, columns_);
  } else if (size) {
    // No screen, but standard output is a terminal: its size still decides
    // where shown output wraps.
    cursor_.SetSize(size->rows, size->columns);
  }
}

void Screen::Close() {
  // A page that was never waited on is given out at the end.
  ShowPage();
  if (fd_.valid() && !plain_) {
    std::string out;
    cursor_.RevealCursor(out);
    Send(out);
  }
  if (fd_.valid() && !plain_ && cursor_hidden_) Send(escapes::kShowCursor);
  cursor_hidden_ = false;
  terminal_guard::SetCursorHidden(false);
  terminal_guard::SetScreen(-1);
  fd_.Close();
}

int Screen::rows() {
  // A plain terminal's page has the PC's rows.
  if (!Open() || plain_) return kScreenRows;
  // Once cleared, all 25 rows are the program's, whatever the height.
  return cursor_.owned() ? std::max(rows_, TerminalView::kPcRows) : rows_;
}

void Screen::Send(std::string_view bytes) {
  if (bytes.empty()) return;
  if (fd_.valid()) WriteAll(fd_.get(), bytes);
}

void Screen::ShowCursor() {
  cursor_hidden_ = false;
  terminal_guard::SetCursorHidden(false);
  if (Open() && !plain_) Send(escapes::kShowCursor);
}

void Screen::HideCursor() {
  cursor_hidden_ = true;
  if (Open() && !plain_) {
    terminal_guard::SetCursorHidden(true);
    Send(escapes::kHideCursor);
  }
}

void Screen::Clear() {
  cursor_.Home();
  page_.Clear();
  if (Open() && !plain_) {
    Send(std::string(escapes::kNormalColours) + escapes::kCursorHome + escapes::kClearScreen);
  }
}

void Screen::ShowPage() {
  if (!plain_ || !page_.active() || !fd_.valid()) return;
  std::string rows = page_.TakeUnshownRows(style_.utf8);
  Send(rows);
}

void Screen::BeforeKeyWait() {
  ShowPage();
  int shift = PromptShift();
  if (shift > 0 && shifted_moves_ != cursor_.moves()) DrawShiftedPrompt(shift);
}

int Screen::PromptShift() const {
  // A hidden cursor marks no prompt: the page's text ends where it stands.
  if (plain_ || cursor_hidden_ || !page_.active() || !fd_.valid()) return 0;
  const int row = page_.cursor_row();
  const int column = page_.cursor_column();
  const int needed = column - 1 - std::min(kCellColumns, columns_);
  if (needed <= 0) return 0;
  int blanks = 0;
  bool text = false;
  for (int at = 1; at <= ScreenPage::kColumns; ++at) {
    const ScreenPage::Cell& cell = page_.At(row, at);
    // Painted cells keep their columns, and so does what the prompt would
    // be moved over.
    if (!cell.normal) return 0;
    if (cell.byte == ' ') {
      if (!text) ++blanks;
      continue;
    }
    if (at >= column) return 0;
    text = true;
  }
  return text ? std::min(needed, blanks) : 0;
}

void Screen::DrawShiftedPrompt(int shift) {
  const int row = page_.cursor_row();
  std::string run;
  for (int at = shift + 1; at < page_.cursor_column() && at <= ScreenPage::kColumns; ++at) {
    run += static_cast<char>(page_.At(row, at).byte);
  }
  // The run reaches the terminal's last column: nothing of the cut row
  // stays beside it.
  std::string out;
  cursor_.MoveTo(row, 1, out);
  cursor_.Print(run, style_, out);
  Send(out);
  shifted_moves_ = cursor_.moves();
}

void Screen::EndPage() {
  ShowPage();
  page_.End();
}

void Screen::RedrawPage(bool continued) {
  if (plain_ && continued && page_.active()) {
    page_.ShowAgain();
    ShowPage();
    return;
  }
  if (plain_ || !page_.active() || !Open()) return;
  // As after the clearing: the rows come back by the same rule, the view
  // following them on a short terminal.
  cursor_.Home();
  std::string out =
      std::string(escapes::kNormalColours) + escapes::kCursorHome + escapes::kClearScreen;
  Send(out);
  const int shift = PromptShift();
  for (int row = 1; row <= page_.lowest_row(); ++row) {
    if (shift > 0 && row == page_.cursor_row()) continue;
    int column = 1;
    while (column <= ScreenPage::kColumns) {
      const ScreenPage::Cell& start = page_.At(row, column);
      std::string run;
      int first = column;
      while (column <= ScreenPage::kColumns && page_.At(row, column).normal == start.normal &&
             (start.normal || page_.At(row, column).attribute == start.attribute)) {
        run += static_cast<char>(page_.At(row, column).byte);
        ++column;
      }
      if (!start.normal) {
        DrawCells((row - 1) * ScreenPage::kColumns + first - 1, run, start.attribute);
        continue;
      }
      // Printed text comes back as it was printed, in the terminal's own
      // colours; blanks are what the clearing left.
      if (run.find_first_not_of(' ') == std::string::npos) continue;
      out.clear();
      cursor_.MoveTo(row, first, out);
      cursor_.Print(run, style_, out);
      Send(out);
    }
  }
  out.clear();
  if (shift > 0) {
    DrawShiftedPrompt(shift);
  } else {
    cursor_.MoveTo(page_.cursor_row(), page_.cursor_column(), out);
  }
  if (cursor_hidden_) out += escapes::kHideCursor;
  Send(out);
}

std::string Screen::ErasingBytes(int row, int column, int length, int end_row) {
  if (plain_ || !Open() || length <= 0 || column < 1) return {};
  std::string reveal;
  std::optional<int> shown = cursor_.ShownRow(row, reveal);
  std::optional<int> end = cursor_.ShownRow(end_row, reveal);
  // The prompt's row is in view: it was just drawn.
  Send(reveal);
  std::string out = escapes::kNormalColours;
  int blanks = std::min(length, std::min(kCellColumns, columns_) - column + 1);
  if (shown && blanks > 0) {
    out += escapes::kCsi + std::to_string(*shown) + ";" + std::to_string(column) + "H";
    out += std::string(static_cast<std::size_t>(blanks), ' ');
  }
  if (end) out += escapes::kCsi + std::to_string(*end) + ";1H";
  return out;
}

void Screen::WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) {
  if (page_.active()) page_.Put(first_cell, bytes, attribute);
  if (!Open() || plain_) return;
  DrawCells(first_cell, bytes, attribute);
}

void Screen::DrawCells(int first_cell, std::string_view bytes, std::uint8_t attribute) {
  SavedCursorNeeded();
  std::string out;
  int cell = first_cell;
  while (!bytes.empty()) {
    int row = cell / kCellColumns + 1;
    int column = cell % kCellColumns + 1;
    std::size_t run =
        std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(kCellColumns - column + 1));
    if (std::optional<int> shown = cursor_.ShownRow(row, out)) {
      AppendCells(out, *shown, column, bytes.substr(0, run), attribute, columns_, CellStyle());
    }
    bytes.remove_prefix(run);
    cell += static_cast<int>(run);
  }
  Send(out);
}

const TerminalStyle& Screen::CellStyle() {
  // The terminfo entry is read only once cells are drawn: printing never
  // needs it, and `vor` runs in shell loops.
  if (!colours_looked_up_) {
    colours_looked_up_ = true;
    style_.colours = !environment_.Colourless();
  }
  return style_;
}

void Screen::MoveCursor(int row, int column) {
  if (row == 0 && column == 0) return;
  if (page_.active()) page_.MoveTo(row, column);
  if (plain_) return;
  std::string out;
  if (row == 0) {
    cursor_.MoveToColumn(column, out);
  } else if (column == 0) {
    cursor_.MoveToRow(row, out);
  } else {
    cursor_.MoveTo(row, column, out);
  }
  if (Open()) Send(out);
}

std::optional<CellPosition> Screen::Position() {
  if (!PositionKnown()) {
    std::optional<CellPosition> answer = AskPosition();
    // An unknown place is never taken for any other: the cursor stays
    // wherever it is, and the services work relative to it.
    if (!answer) return std::nullopt;
    cursor_.Learn(answer->row, answer->column);
  }
  return CellPosition{*cursor_.row(), *cursor_.column()};
}

void Screen::SavedCursorNeeded() {
  // The terminal has one saved cursor. While the cursor is still at the kept
  // place, saving it again keeps the same place.
  if (kept_by_terminal_ && cursor_.moves() != kept_moves_) kept_by_terminal_ = false;
}

void Screen::WriteOnCursorRow(int column, std::string_view bytes, std::uint8_t attribute) {
  if (page_.active()) page_.PutOnCursorRow(column, bytes, attribute);
  if (!Open() || plain_) return;
  if (column < 1) {
    std::size_t skip = static_cast<std::size_t>(1 - column);
    if (skip >= bytes.size()) return;
    bytes.remove_prefix(skip);
    column = 1;
  }
  int room = std::min(kCellColumns, columns_) - column + 1;
  if (room <= 0 || bytes.empty()) return;
  bytes = bytes.substr(0, static_cast<std::size_t>(room));
  SavedCursorNeeded();
  std::string out = std::string(escapes::kSaveCursor) + "\r";
  if (column > 1) out += escapes::kCsi + std::to_string(column - 1) + "C";
  out += StyleSgr(attribute, CellStyle());
  for (char byte : bytes) AppendGlyph(out, static_cast<unsigned char>(byte), style_.utf8);
  out += escapes::kNormalColours;
  out += escapes::kRestoreCursor;
  Send(out);
}

void Screen::KeepCursorPlace() {
  kept_page_ = CellPosition{page_.cursor_row(), page_.cursor_column()};
  if (plain_) return;
  kept_moves_ = cursor_.moves();
  kept_by_terminal_ = false;
  if (PositionKnown()) {
    kept_ = CellPosition{*cursor_.row(), *cursor_.column()};
    return;
  }
  kept_.reset();
  if (Open()) {
    Send(escapes::kSaveCursor);
    kept_by_terminal_ = true;
  }
}

void Screen::ReturnToKeptPlace() {
  if (page_.active() && kept_page_) page_.MoveTo(kept_page_->row, kept_page_->column);
  if (plain_) return;
  if (kept_) {
    MoveCursor(kept_->row, kept_->column);
    return;
  }
  if (!kept_by_terminal_ || cursor_.moves() == kept_moves_) return;
  Send(escapes::kRestoreCursor);
  cursor_.Forget();
  kept_moves_ = cursor_.moves();
}

std::optional<CellPosition> Screen::AskPosition() {
  // A dumb terminal (an editor's shell window) would never answer, and every
  // run would wait for it.
  if (environment_.Dumb()) position_unanswered_ = true;
  if (position_unanswered_ || !Open()) return std::nullopt;
  // Only the keyboard's own terminal is asked: keys typed on a terminal that
  // is not the keyboard belong to whoever reads it, and the answer would come
  // among them.
  if (!keyboard_on_screen_) return std::nullopt;
  // Without the keyboard's mode the answer would be echoed and held back
  // until Enter.
  if (!terminal_guard::ProgramModeApplied()) return std::nullopt;
  // The answer would come behind keys typed ahead, which are not ours to take.
  if (keyboard_.KeyWaiting()) return std::nullopt;
  // A stop or an ending key typed meanwhile takes effect once the answer is
  // in: the terminal sends it behind the key, and a program already stopped
  // or ended would leave it to the shell as typed text.
  sigset_t keys;
  sigemptyset(&keys);
  sigaddset(&keys, SIGTSTP);
  sigaddset(&keys, SIGINT);
  sigaddset(&keys, SIGQUIT);
  std::optional<CellPosition> answer;
  {
    ending_signals::SignalsHeld held(keys);
    Send(escapes::kAskCursorPlace);
    answer = keyboard_.AwaitCursorReport(kCursorReportTimeoutMs);
  }
  // A terminal that does not answer is not asked again.
  if (!answer) position_unanswered_ = true;
  return answer;
}

}  // namespace morvenix
