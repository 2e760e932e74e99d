// SPDX-License-Identifier: MIT
#include "services/host/stream_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvenix {
namespace {

// Hands out a file's bytes as views into one mapped buffer. Open or OpenStandardInput gets a
// descriptor, which Adopt checks and keeps; Next is then called until it returns true with an
// empty piece, which marks the end. Next refills the same buffer, so a piece must be used up
// before the following call.
std::size_t PageSize() {
  static const std::size_t size = [] {
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
  }();
  return size;
}

}  // namespace

PageBuffer::PageBuffer(std::size_t size) {
  std::size_t page = PageSize();
  std::size_t wanted = size == 0 ? 1 : size;
  for (;;) {
    // Rounds up to whole pages: with 4096-byte pages, 10000 maps 12288. If that fails, 5000 is
    // tried, then 4096, then nothing.
    std::size_t mapped = (wanted + page - 1) / page * page;
    void* memory =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) {
      data_ = static_cast<char*>(memory);
      size_ = wanted;
      mapped_ = mapped;
      return;
    }
    // Under a limit of the address space: work with less.
    if (wanted <= page) return;
    wanted = std::max(page, wanted / 2);
  }
}

PageBuffer::~PageBuffer() {
  if (data_ != nullptr) munmap(data_, mapped_);
}

StreamInput::StreamInput(std::size_t buffer_size) : buffer_(buffer_size) {}

bool StreamInput::Open(const std::string& path) {
  return Adopt(buffer_.valid() ? open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC) : -1);
}

bool StreamInput::OpenStandardInput() {
  // The duplicate gets a number of 3 or more, so closing it leaves descriptor 0 open; both share
  // one file offset.
  return Adopt(buffer_.valid() ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3) : -1);
}

bool StreamInput::Adopt(int fd) {
  if (!buffer_.valid()) {
    reason_ = HostError{ENOMEM}.Words();
    return false;
  }
  fd_.Reset(fd);
  if (!fd_.valid()) {
    reason_ = HostError::Last().Words();
    return false;
  }
  struct stat st {};
  // open with O_RDONLY succeeds on a directory, so it is turned away here rather than at the first
  // read.
  if (fstat(fd_.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    reason_ = HostError{EISDIR}.Words();
    fd_.Close();
    return false;
  }
  regular_ = S_ISREG(st.st_mode);
  if (regular_) size_ = static_cast<std::size_t>(st.st_size);
  posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

bool StreamInput::Next(std::string_view& piece) {
  piece = std::string_view();
  if (!fd_.valid() || ended_) return true;
  char* data = buffer_.data();
  std::size_t capacity = buffer_.size();
  std::size_t size = 0;
  // A regular file of 10 bytes with a buffer of 8 gives pieces of 8 and 2, then an empty one.
  while (size < capacity) {
    ssize_t n = read(fd_.get(), data + size, capacity - size);
    if (n < 0 && errno == EINTR) continue;
    // Bytes already read in this call are dropped: piece stays empty.
    if (n < 0) {
      reason_ = HostError::Last().Words();
      ended_ = true;
      return false;
    }
    if (n == 0) {
      ended_ = true;
      break;
    }
    size += static_cast<std::size_t>(n);
    // A pipe or a terminal gives what has been written so far: it goes on
    // at once, so that a filter keeps up with its writer.
    if (!regular_) break;
  }
  piece = std::string_view(data, size);
  return true;
}

}  // namespace morvenix
