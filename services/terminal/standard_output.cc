// SPDX-License-Identifier: MIT
#include "services/terminal/standard_output.h"

#include <unistd.h>

#include "services/posix/file_descriptor.h"

namespace morvenix {
namespace {

// Redirected standard output is written in blocks of this size.
constexpr std::size_t kOutputBlock = 1 << 16;
constexpr std::size_t kOpenLineKept = 1024;

}  // namespace

bool StandardOutput::Write(std::string_view bytes) {
  if (terminal_) return Show(bytes);
  if (error_.failed()) return false;
  if (unix_) {
    unix_text_.Append(bytes, pending_);
  } else {
    pending_.append(bytes);
  }
  if (pending_.size() >= kOutputBlock) return Flush();
  return true;
}

bool StandardOutput::Show(std::string_view bytes) {
  if (error_.failed()) return false;
  std::size_t end = bytes.find_last_of("\r\n");
  if (end == std::string_view::npos) {
    open_line_.append(bytes);
  } else {
    open_line_.assign(bytes.substr(end + 1));
  }
  // A prompt is short; a line without end is kept only in part.
  if (open_line_.size() > kOpenLineKept) open_line_.erase(0, open_line_.size() - kOpenLineKept);
  screen_.Open();
  if (screen_.page().active()) {
    screen_.page().Print(bytes);
    // A plain terminal gets the page as rows of text before the next wait.
    if (screen_.plain()) return true;
  }
  TerminalView& cursor = screen_.cursor();
  std::string out;
  cursor.Print(bytes, screen_.style(), out);
  error_ = WriteAll(STDOUT_FILENO, out);
  return !error_.failed();
}

bool StandardOutput::Flush() {
  if (unix_) unix_text_.End(pending_);
  if (pending_.empty()) return !error_.failed();
  if (!error_.failed()) error_ = WriteAll(STDOUT_FILENO, pending_);
  pending_.clear();
  return !error_.failed();
}

Text StandardOutput::FailureReason() const {
  return error_.failed() ? error_.Words() : Text("write failed");
}

}  // namespace morvenix
