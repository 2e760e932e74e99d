// SPDX-License-Identifier: MIT
// The host's InputFile: whole files as byte streams through one big
// page-aligned buffer (PageBuffer, which replacement_file.h's OutputFile
// writes through too), read on the caller's thread, for copying a file of any
// size in a small constant amount of memory.
//
// Paths here are host paths, already mapped from the names as typed
// (posix_files.h). No failure is reported here: each is returned as the
// Status of the system's reason ("No space left on device") for its caller's
// message.
#ifndef MORVENIX_SERVICES_HOST_STREAM_FILE_H_
#define MORVENIX_SERVICES_HOST_STREAM_FILE_H_

#include <cstddef>
#include <string>

#include "services/files.h"
#include "services/host/process_only.h"
#include "services/posix/file_descriptor.h"
#include "services/posix/host_error.h"

namespace morvenix {

// Memory that starts on a page boundary, zero-filled: `size` bytes where the
// system has them, else the largest power-of-two share of them (down to one
// page) that it gives, else none.
class PageBuffer {
 public:
  explicit PageBuffer(std::size_t size);
  ~PageBuffer();
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  // False when the system gave no memory at all.
  bool valid() const { return data_ != nullptr; }
  char* data() const { return data_; }
  // The bytes usable: the size asked for, or less when memory was short.
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;
};

// Reads one file from its first byte to its end in pieces of one buffer.
class StreamInput : public InputFile {
 public:
  // The buffer holds `buffer_size` bytes (at least 1), or less when memory
  // is short.
  explicit StreamInput(std::size_t buffer_size = kStreamBufferSize);
  StreamInput(const StreamInput&) = delete;
  StreamInput& operator=(const StreamInput&) = delete;

  // Opens the file at `path` for reading. A failure when it cannot be
  // opened, is a directory, or no memory is left for the buffer.
  Status Open(const std::string& path);
  // Reads standard input from where it stands, through a descriptor of its
  // own; reopening /dev/stdin would start a file anew and fails on a socket.
  Status OpenStandardInput();
  // A regular file's pieces are full buffers but at the end; any other
  // input's (a pipe, a terminal) are what one read gives.
  Status Next(std::string_view& piece) override;
  std::size_t size() const override { return size_; }

 private:
  // Takes the descriptor just opened (or its failure) for reading.
  Status Adopt(int fd);

  PageBuffer buffer_;
  FileDescriptor fd_;
  std::size_t size_ = 0;
  bool regular_ = false;
  bool ended_ = false;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_STREAM_FILE_H_
