// First cut of the host console: standard output and keys only; the screen is
// not drawn yet.
#include "services/terminal_console.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace morvenix {
namespace {

class TerminalConsole : public Console {
 public:
  int CursorRow() override { return row_; }
  int CursorColumn() override { return column_; }
  void ShowCursor() override {}
  void HideCursor() override {}
  void ClearScreen() override { row_ = column_ = 1; }
  Integer MonochromeDisplay() override { return kFalse; }
  int ScreenRows() const override { return 25; }
  bool OutputRedirected() const override { return !isatty(1); }
  int PollKey() override {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    unsigned char c;
    return read(0, &c, 1) == 1 ? c : 0;
  }
  bool WaitForKey() override {
    pollfd p{0, POLLIN, 0};
    return poll(&p, 1, -1) > 0 && !(p.revents & (POLLHUP | POLLERR | POLLNVAL)) ? true : HasByte();
  }
  void ReportError(std::string_view message) override {
    std::string line(message);
    line += '\n';
    (void)!write(2, line.data(), line.size());
  }

 protected:
  void WriteCells(int, std::string_view, std::uint8_t) override {}
  void MoveCursor(int row, int column) override {
    row_ = row;
    column_ = column;
  }
  bool WriteOutput(std::string_view bytes) override {
    pending_.append(bytes);
    return pending_.size() < (1 << 16) || Flush();
  }
  Text ReadKeyboardLine(std::size_t limit) override {
    Flush();
    Text line;
    unsigned char c;
    while (read(0, &c, 1) == 1 && c != '\n') {
      if (line.size() < limit) line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    WriteOutput("\r\n");
    return line;
  }
  bool Flush() override {
    std::size_t done = 0;
    while (done < pending_.size()) {
      ssize_t n = write(1, pending_.data() + done, pending_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        reason_ = strerror(n < 0 ? errno : ENOSPC);
        pending_.clear();
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    pending_.clear();
    return true;
  }
  Text OutputFailureReason() const override { return reason_; }

 private:
  bool HasByte() {
    pollfd p{0, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
  }

  int row_ = 1;
  int column_ = 1;
  std::string pending_;
  std::string reason_;
};

}  // namespace

std::unique_ptr<Console> NewTerminalConsole() { return std::make_unique<TerminalConsole>(); }

}  // namespace morvenix
