// SPDX-License-Identifier: MIT
#include "services/posix/file_descriptor.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace morvenix {

void FileDescriptor::Reset(int fd) {
  Close();
  fd_ = fd;
}

HostError FileDescriptor::Close() {
  if (fd_ < 0) return HostError{};
  // Emptied before the close, so that even after a failure the destructor does not close the
  // number again, which may by then be another file's.
  int fd = std::exchange(fd_, -1);
  return close(fd) == 0 ? HostError{} : HostError::Last();
}

HostError WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      // Its result goes unread: the next write meets whatever error or full descriptor remains.
      poll(&p, 1, -1);
      continue;
    }
    return HostError{n == 0 ? ENOSPC : errno};
  }
  return HostError{};
}

}  // namespace morvenix
