// SPDX-License-Identifier: MIT
// A standard handle of this process put on one end of a fresh pipe for the
// length of a test, and put back after it.
#ifndef MORVENIX_TESTS_WINDOWS_STD_HANDLE_H_
#define MORVENIX_TESTS_WINDOWS_STD_HANDLE_H_

#include <windows.h>

#include <string>

namespace morvenix::tests {

class PipedStdHandle {
 public:
  // STD_INPUT_HANDLE gets the pipe's reading end, the others its writing end.
  explicit PipedStdHandle(DWORD which) : which_(which), found_(GetStdHandle(which)) {
    CreatePipe(&read_, &write_, nullptr, 1 << 20);
    SetStdHandle(which, which == STD_INPUT_HANDLE ? read_ : write_);
  }
  ~PipedStdHandle() {
    SetStdHandle(which_, found_);
    CloseOther();
    if (read_) CloseHandle(read_);
    if (write_) CloseHandle(write_);
  }
  PipedStdHandle(const PipedStdHandle&) = delete;
  PipedStdHandle& operator=(const PipedStdHandle&) = delete;

  // Bytes into a piped standard input.
  void Send(const std::string& bytes) {
    DWORD done = 0;
    WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  }
  // Closes the end that this process does not use as its standard handle:
  // the input ends, or the output's reader leaves.
  void CloseOther() {
    HANDLE& other = which_ == STD_INPUT_HANDLE ? write_ : read_;
    if (other) CloseHandle(other);
    other = nullptr;
  }
  // Whatever the piped standard output holds so far.
  std::string Received() {
    std::string bytes;
    DWORD available = 0;
    while (read_ && PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr) &&
           available > 0) {
      std::string chunk(available, '\0');
      DWORD got = 0;
      ReadFile(read_, chunk.data(), available, &got, nullptr);
      bytes.append(chunk, 0, got);
    }
    return bytes;
  }

 private:
  DWORD which_;
  HANDLE found_;
  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
};

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_WINDOWS_STD_HANDLE_H_
