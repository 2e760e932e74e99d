// SPDX-License-Identifier: MIT
// An open file descriptor with one owner, and writes that go all the way.
#ifndef MORVENIX_SERVICES_POSIX_FILE_DESCRIPTOR_H_
#define MORVENIX_SERVICES_POSIX_FILE_DESCRIPTOR_H_

#include <string_view>
#include <utility>

#include "services/posix/host_error.h"
#include "services/posix/host_only.h"

namespace morvenix {

// Closes its descriptor when destroyed; -1 holds none.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int Release() { return std::exchange(fd_, -1); }
  // Closes the one held and holds `fd` instead.
  void Reset(int fd = -1);
  // Closes it now; the failure close reported, if any.
  HostError Close();

 private:
  int fd_ = -1;
};

// Writes all of `bytes` to `fd`, going on after interruptions and partial
// writes and waiting when a non-blocking descriptor is full. A write that
// stores nothing counts as ENOSPC.
HostError WriteAll(int fd, std::string_view bytes);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_POSIX_FILE_DESCRIPTOR_H_
