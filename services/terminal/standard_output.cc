// SPDX-License-Identifier: MIT
#include "services/terminal/standard_output.h"

#include <unistd.h>

#include "services/posix/file_descriptor.h"

namespace morvenix {
namespace {

// Redirected standard output is written in blocks of this size.
constexpr std::size_t kOutputBlock = 1 << 16;

}  // namespace

bool StandardOutput::Write(std::string_view bytes) {
  if (terminal_) return Show(bytes);
  if (error_.failed()) return false;
  pending_.append(bytes);
  if (pending_.size() >= kOutputBlock) return Flush();
  return true;
}

bool StandardOutput::Show(std::string_view bytes) {
  if (error_.failed()) return false;
  screen_.Open();
  TerminalView& cursor = screen_.cursor();
  if (cursor.NeedsPosition()) screen_.Position();
  std::string out;
  cursor.Print(bytes, screen_.style(), out);
  error_ = WriteAll(STDOUT_FILENO, out);
  return !error_.failed();
}

bool StandardOutput::Flush() {
  if (pending_.empty()) return !error_.failed();
  if (!error_.failed()) error_ = WriteAll(STDOUT_FILENO, pending_);
  pending_.clear();
  return !error_.failed();
}

Text StandardOutput::FailureReason() const {
  return error_.failed() ? error_.Words() : Text("write failed");
}

}  // namespace morvenix
