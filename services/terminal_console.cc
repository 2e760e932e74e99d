// The console on a Linux terminal. The screen is the controlling terminal
// (/dev/tty), opened at its first use; the keyboard is standard input;
// standard output is file descriptor 1, shown at the cursor as glyphs when it
// is the terminal and buffered as raw bytes when it is redirected.
//
// Start-up does only what the whole run needs (the keyboard's mode): `vor`
// runs in shell loops, so the terminal's size, the cursor position query, the
// locale's glyphs and the terminfo entry wait until something asks for them.
#include "services/terminal_console.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "services/cp437.h"
#include "services/terminal_guard.h"
#include "services/terminal_info.h"
#include "services/terminal_keyboard.h"
#include "services/terminal_output.h"

namespace morvenix {
namespace {

constexpr int kCursorReportTimeoutMs = 200;
// Redirected standard output is written in blocks of this size.
constexpr std::size_t kOutputBlock = 1 << 16;
// Bytes of a typed line kept before decoding; the rest is thrown away.
constexpr std::size_t kLineBytes = 4 * Console::kLineInputLimit + 4;
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Writes all of `bytes`; 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
      continue;
    }
    return n == 0 ? ENOSPC : errno;
  }
  return 0;
}

// Keys one at a time, no echo, Enter as CR; the signal keys keep working.
termios KeyMode(termios mode) {
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

// The kernel's line editing with echo; Enter ends the line.
termios LineMode(termios mode) {
  mode.c_lflag |= ICANON | ECHO;
  mode.c_iflag |= ICRNL;
  mode.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
  return mode;
}

TerminalStyle StyleFromEnvironment() {
  TerminalStyle style;
  style.utf8 = Utf8Locale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
  style.true_colour = TrueColourTerminal(getenv("COLORTERM"));
  return style;
}

// A standard descriptor that is closed gets /dev/null opened for reading in
// its place, so that no file the program opens later takes its number (and
// its bytes). Reads still find the end and writes still fail (EBADF), as on
// the closed descriptor.
void FillClosedStandardDescriptors() {
  for (int fd = kStandardInput; fd <= kStandardError; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      int null = open("/dev/null", O_RDONLY);
      if (null >= 0 && null != fd) close(null);
    }
  }
}

// Whether `fd` is the process's controlling terminal (/dev/tty itself is
// another device node, so devices cannot be compared).
bool ControllingTerminal(int fd) {
  pid_t session = tcgetsid(fd);
  return session >= 0 && session == getsid(0);
}

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;

  int CursorRow() override { return Position().first; }
  int CursorColumn() override { return Position().second; }
  void ShowCursor() override;
  void HideCursor() override;
  void ClearScreen() override;
  Integer MonochromeDisplay() override;
  int ScreenRows() const override;
  bool OutputRedirected() const override { return !output_terminal_; }
  int PollKey() override;
  bool WaitForKey() override;
  void ReportError(std::string_view message) override;

 protected:
  void WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) override;
  void MoveCursor(int row, int column) override;
  bool WriteOutput(std::string_view bytes) override;
  Text ReadKeyboardLine(std::size_t limit) override;
  bool Flush() override;
  Text OutputFailureReason() const override;

 private:
  // Opens the screen at its first use; false when there is no controlling
  // terminal.
  bool Screen() const;
  // Brings the terminal's size up to date.
  void UpdateSize() const;
  void SendToScreen(std::string_view bytes);
  // Standard output on the terminal, shown at the cursor.
  bool ShowOutput(std::string_view bytes);
  std::pair<int, int> Position();
  std::optional<std::pair<int, int>> AskPosition();
  bool FlushRedirected();

  termios found_mode_{};
  bool input_terminal_ = false;
  bool output_terminal_ = false;
  termios key_mode_{};
  termios line_mode_{};
  TerminalStyle style_;
  TerminalKeyboard keyboard_;

  mutable bool screen_tried_ = false;
  mutable int screen_fd_ = -1;
  // Whether the keyboard is the screen's terminal, so that its answers to
  // queries arrive among the keys.
  mutable bool keyboard_on_screen_ = false;
  mutable int rows_ = 25;
  mutable int columns_ = Console::kColumns;
  mutable TerminalCursor cursor_;
  bool cursor_hidden_ = false;
  bool position_unanswered_ = false;
  std::optional<bool> monochrome_;

  std::string redirected_;
  int output_error_ = 0;
};

TerminalConsole::TerminalConsole()
    : input_terminal_(
          (FillClosedStandardDescriptors(), tcgetattr(kStandardInput, &found_mode_) == 0)),
      output_terminal_(isatty(kStandardOutput) == 1),
      style_(StyleFromEnvironment()),
      keyboard_(kStandardInput, input_terminal_, style_.utf8) {
  // A closed pipe shows as EPIPE from write, and a file size limit as EFBIG,
  // each reported like any failed write rather than ending the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);

  if (input_terminal_) {
    // Keys typed from the start are kept and not echoed over the screen.
    key_mode_ = KeyMode(found_mode_);
    line_mode_ = LineMode(found_mode_);
    terminal_guard::TakeMode(kStandardInput, found_mode_);
    terminal_guard::Install();
    terminal_guard::SetProgramMode(key_mode_);
  }
}

TerminalConsole::~TerminalConsole() {
  FlushRedirected();
  if (screen_fd_ >= 0 && cursor_hidden_) SendToScreen("\x1b[?25h");
  terminal_guard::SetCursorHidden(false);
  terminal_guard::SetScreen(-1);
  if (input_terminal_) terminal_guard::ReleaseMode();
  terminal_guard::Uninstall();
  if (screen_fd_ >= 0) close(screen_fd_);
}

bool TerminalConsole::Screen() const {
  if (!screen_tried_) {
    screen_tried_ = true;
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Kept clear of 0 to 2, which may be closed and then mean something else.
    if (fd >= 0 && fd <= kStandardError) {
      int moved = fcntl(fd, F_DUPFD_CLOEXEC, kStandardError + 1);
      close(fd);
      fd = moved;
    }
    screen_fd_ = fd;
    if (fd < 0 && output_terminal_) {
      // No screen, but standard output is a terminal: its size still decides
      // where shown output wraps.
      struct winsize size {};
      if (ioctl(kStandardOutput, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        cursor_.SetSize(size.ws_row, size.ws_col);
      }
    }
    if (fd >= 0) {
      keyboard_on_screen_ = input_terminal_ && ControllingTerminal(kStandardInput);
      terminal_guard::SetScreen(fd);
      terminal_guard::Install();
      struct winsize size {};
      if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = size.ws_row;
        columns_ = size.ws_col;
      }
      cursor_.SetSize(rows_, columns_);
    }
  }
  if (screen_fd_ >= 0) UpdateSize();
  return screen_fd_ >= 0;
}

void TerminalConsole::UpdateSize() const {
  if (!terminal_guard::TakeResize()) return;
  struct winsize size {};
  if (ioctl(screen_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  }
  cursor_.SetSize(rows_, columns_);
  // A terminal may move its cursor when its size changes.
  cursor_.Forget();
}

void TerminalConsole::SendToScreen(std::string_view bytes) {
  // Nothing is reported for the screen: a terminal that has gone away leaves
  // the program running to its end.
  if (screen_fd_ >= 0) WriteAll(screen_fd_, bytes);
}

void TerminalConsole::ShowCursor() {
  cursor_hidden_ = false;
  terminal_guard::SetCursorHidden(false);
  if (Screen()) SendToScreen("\x1b[?25h");
}

void TerminalConsole::HideCursor() {
  cursor_hidden_ = true;
  if (Screen()) {
    terminal_guard::SetCursorHidden(true);
    SendToScreen("\x1b[?25l");
  }
}

void TerminalConsole::ClearScreen() {
  cursor_.Home();
  if (Screen()) SendToScreen("\x1b[0m\x1b[H\x1b[2J");
}

Integer TerminalConsole::MonochromeDisplay() {
  if (!monochrome_) {
    monochrome_ =
        !Screen() ||
        MonochromeTerminal(getenv("TERM"), TerminfoDirectories(getenv("TERMINFO"), getenv("HOME"),
                                                               getenv("TERMINFO_DIRS")));
  }
  return *monochrome_ ? kTrue : kFalse;
}

int TerminalConsole::ScreenRows() const { return Screen() ? rows_ : 25; }

void TerminalConsole::WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) {
  if (!Screen()) return;
  std::string out;
  int cell = first_cell;
  while (!bytes.empty()) {
    int row = cell / kColumns + 1;
    int column = cell % kColumns + 1;
    std::size_t run =
        std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(kColumns - column + 1));
    if (row <= rows_)
      AppendCells(out, row, column, bytes.substr(0, run), attribute, columns_, style_);
    bytes.remove_prefix(run);
    cell += static_cast<int>(run);
  }
  SendToScreen(out);
}

void TerminalConsole::MoveCursor(int row, int column) {
  std::string out;
  cursor_.MoveTo(row, column, out);
  if (Screen()) SendToScreen(out);
}

bool TerminalConsole::WriteOutput(std::string_view bytes) {
  if (output_terminal_) return ShowOutput(bytes);
  if (output_error_ != 0) return false;
  redirected_.append(bytes);
  if (redirected_.size() >= kOutputBlock) return FlushRedirected();
  return true;
}

bool TerminalConsole::ShowOutput(std::string_view bytes) {
  if (output_error_ != 0) return false;
  Screen();
  if (cursor_.NeedsPosition()) Position();
  std::string out;
  cursor_.Print(bytes, style_, out);
  output_error_ = WriteAll(kStandardOutput, out);
  return output_error_ == 0;
}

bool TerminalConsole::FlushRedirected() {
  if (redirected_.empty()) return output_error_ == 0;
  if (output_error_ == 0) output_error_ = WriteAll(kStandardOutput, redirected_);
  redirected_.clear();
  return output_error_ == 0;
}

bool TerminalConsole::Flush() { return FlushRedirected(); }

Text TerminalConsole::OutputFailureReason() const {
  return output_error_ != 0 ? Text(strerror(output_error_)) : Text("write failed");
}

std::pair<int, int> TerminalConsole::Position() {
  if (!cursor_.row() || !cursor_.column()) {
    std::optional<std::pair<int, int>> answer = AskPosition();
    if (answer) {
      cursor_.Learn(answer->first, answer->second);
    } else {
      cursor_.Learn(cursor_.row().value_or(1), cursor_.column().value_or(1));
    }
  }
  return {*cursor_.row(), *cursor_.column()};
}

std::optional<std::pair<int, int>> TerminalConsole::AskPosition() {
  // A dumb terminal (an editor's shell window) would never answer, and every
  // run would wait for it.
  const char* term = getenv("TERM");
  if (term == nullptr || *term == '\0' || strcmp(term, "dumb") == 0) position_unanswered_ = true;
  if (position_unanswered_ || !Screen()) return std::nullopt;
  std::optional<std::pair<int, int>> answer;
  if (keyboard_on_screen_) {
    // Without the keyboard's mode the answer would be echoed and held back
    // until Enter.
    if (!terminal_guard::ProgramModeApplied()) return std::nullopt;
    SendToScreen("\x1b[6n");
    answer = keyboard_.AwaitCursorReport(kCursorReportTimeoutMs);
  } else if (!input_terminal_) {
    // The keyboard is no terminal: the answer is read from the screen's own
    // terminal, in the keyboard's mode for just that long.
    termios found{};
    if (tcgetpgrp(screen_fd_) != getpgrp() || tcgetattr(screen_fd_, &found) != 0)
      return std::nullopt;
    terminal_guard::TakeMode(screen_fd_, found);
    terminal_guard::SetProgramMode(KeyMode(found));
    SendToScreen("\x1b[6n");
    TerminalKeyboard reader(screen_fd_, true, style_.utf8);
    answer = reader.AwaitCursorReport(kCursorReportTimeoutMs);
    terminal_guard::ReleaseMode();
  } else {
    return std::nullopt;
  }
  // A terminal that does not answer is not asked again.
  if (!answer) position_unanswered_ = true;
  return answer;
}

int TerminalConsole::PollKey() {
  FlushRedirected();
  return keyboard_.PollKey();
}

bool TerminalConsole::WaitForKey() {
  FlushRedirected();
  return keyboard_.WaitForKey();
}

Text TerminalConsole::ReadKeyboardLine(std::size_t limit) {
  FlushRedirected();
  Text line;
  if (!input_terminal_) {
    TerminalKeyboard::Line typed = keyboard_.ReadRawLine(kLineBytes);
    line = style_.utf8 ? Utf8ToCp437(typed.bytes) : typed.bytes;
    if (line.size() > limit) line.resize(limit);
    // Nothing echoed the line: on the terminal it is shown as typed.
    WriteOutput(output_terminal_ ? line + "\r\n" : Text("\r\n"));
    return line;
  }

  TerminalKeyboard::Line ahead = keyboard_.TakeTypedAhead();
  line = ahead.bytes;
  bool screen = Screen();
  std::string out;
  // Keys typed ahead were not echoed when they came.
  if (screen && !line.empty()) {
    if (cursor_.NeedsPosition()) Position();
    cursor_.Print(line, style_, out);
    SendToScreen(out);
  }
  bool echoed_line_end = false;
  if (!ahead.ended_by_line_end && !keyboard_.ended()) {
    terminal_guard::SetProgramMode(line_mode_);
    TerminalKeyboard::Line typed = keyboard_.ReadCanonicalLine(kLineBytes);
    terminal_guard::SetProgramMode(key_mode_);
    Text decoded = style_.utf8 ? Utf8ToCp437(typed.bytes) : typed.bytes;
    line += decoded;
    echoed_line_end = typed.ended_by_line_end;
    if (echoed_line_end) {
      cursor_.AfterLineEcho(decoded.size());
    } else {
      cursor_.Forget();
    }
  }
  if (line.size() > limit) line.resize(limit);
  if (!output_terminal_) WriteOutput("\r\n");
  if (!echoed_line_end && screen) {
    // Enter typed ahead, or an end of file: no echo took the cursor down.
    out.clear();
    cursor_.Print("\r\n", style_, out);
    SendToScreen(out);
  }
  return line;
}

void TerminalConsole::ReportError(std::string_view message) {
  // A diagnostic may quote what the program was given: no control byte of it
  // reaches a terminal.
  std::string line;
  for (char c : message) {
    auto byte = static_cast<unsigned char>(c);
    line += byte < 32 || byte == 127 ? '?' : c;
  }
  line += '\n';
  WriteAll(kStandardError, line);
  if (screen_fd_ >= 0 && isatty(kStandardError) == 1) cursor_.Forget();
}

}  // namespace

std::unique_ptr<Console> NewTerminalConsole() { return std::make_unique<TerminalConsole>(); }

}  // namespace morvenix
