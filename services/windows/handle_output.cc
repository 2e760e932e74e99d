// SPDX-License-Identifier: MIT
#include "services/windows/handle_output.h"

#include <windows.h>

#include <algorithm>

#include "services/windows/system_words.h"

namespace morvenix {
namespace {

// Redirected output is written in blocks of this size.
constexpr std::size_t kOutputBlock = 1 << 16;

void* StandardHandle(std::uint32_t which) {
  HANDLE handle = GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace

HandleOutput::HandleOutput(std::uint32_t which)
    : handle_(StandardHandle(which)), console_(IsConsoleOutput(handle_)), text_(handle_) {}

bool HandleOutput::Write(std::string_view bytes) {
  if (error_ != 0) return false;
  if (console_) {
    error_ = text_.Write(PrintedGlyphs(bytes));
    return error_ == 0;
  }
  pending_.append(bytes);
  if (pending_.size() >= kOutputBlock) return Flush();
  return true;
}

bool HandleOutput::WriteBytes(std::string_view bytes) {
  // No handle at all takes nothing, as a closed descriptor would not.
  if (!handle_) {
    error_ = ERROR_INVALID_HANDLE;
    return false;
  }
  while (!bytes.empty()) {
    DWORD done = 0;
    // WriteFile takes a 32-bit size; uncapped, 4 GiB would be cast to 0.
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    // A write that succeeds with no bytes taken counts as a failure, or the loop would not end.
    if (!WriteFile(handle_, bytes.data(), size, &done, nullptr) || done == 0) {
      error_ = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
      return false;
    }
    bytes.remove_prefix(done);
  }
  return true;
}

bool HandleOutput::Flush() {
  if (pending_.empty()) return error_ == 0;
  if (error_ == 0) WriteBytes(pending_);
  // Cleared after a failure too: part of it may be out already, and a retry would repeat that
  // part.
  pending_.clear();
  return error_ == 0;
}

Text HandleOutput::FailureReason() const {
  return error_ != 0 ? SystemWords(error_) : Text("write failed");
}

bool HandleOutput::ReaderLeft() const {
  // Windows says "The pipe is being closed", wine "Pipe not connected".
  return error_ == ERROR_BROKEN_PIPE || error_ == ERROR_NO_DATA ||
         error_ == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace morvenix
