// SPDX-License-Identifier: MIT
// The host's InputFile and OutputFile: whole files as byte streams through
// one big page-aligned buffer each, read and written on the caller's thread,
// for copying a file of any size in a small constant amount of memory.
//
// Paths here are host paths, already mapped from the names as typed
// (posix_files.h). No failure is reported here: each class keeps the system's
// reason ("No space left on device") for its caller's message.
#ifndef MORVENIX_SERVICES_HOST_STREAM_FILE_H_
#define MORVENIX_SERVICES_HOST_STREAM_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "services/files.h"
#include "services/posix/file_descriptor.h"
#include "services/posix/host_error.h"
#include "services/host/process_only.h"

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

  // Opens the file at `path` for reading. False, with reason(), when it
  // cannot be opened, is a directory, or no memory is left for the buffer.
  bool Open(const std::string& path);
  // Reads standard input from where it stands, through a descriptor of its
  // own; reopening /dev/stdin would start a file anew and fails on a socket.
  bool OpenStandardInput();
  // A regular file's pieces are full buffers but at the end; any other
  // input's (a pipe, a terminal) are what one read gives.
  bool Next(std::string_view& piece) override;
  std::size_t size() const override { return size_; }
  const Text& reason() const override { return reason_; }

 private:
  // Takes the descriptor just opened (or its failure) for reading.
  bool Adopt(int fd);

  PageBuffer buffer_;
  FileDescriptor fd_;
  std::size_t size_ = 0;
  bool regular_ = false;
  bool ended_ = false;
  Text reason_;
};

// How a ReplacementFile makes its new file; tests take the second way on
// file systems that offer the first.
enum class NewFileKind {
  kUnnamedWhereOffered,  // O_TMPFILE, else a private name
  kPrivateName,          // always a hidden name of mode 0600
};

// Writes a new file in place of a target as the most careful Unix tools do,
// never doing more than a shell's `>` into the target would be allowed:
// - A target that stands for an open descriptor (/dev/stdout, /dev/fd/N,
//   /proc/self/fd/N) writes to that descriptor, at its offset or appending as
//   it does; any other target that is no regular file (a device, a pipe, a
//   terminal) is opened and written directly. Nothing behind is truncated.
// - A regular file that the user may not write is refused with the system's
//   reason, as `>` would be.
// - Otherwise the bytes go to a new file beside the target (the final target
//   of a symbolic link) that has no name (or a hidden private one) until
//   Commit gives it the target's mode, owner, group, ACLs and extended
//   attributes, flushes it to disk, puts it in the target's place by rename
//   and flushes the directory. A failure at any point leaves an existing
//   target as it was, also when it is the file being read, and no new file.
//   The flush is for replacements, where a crash must leave the old content
//   or the new: a file that did not exist before is written as `cat > new`
//   writes it, at the speed of the page cache.
class ReplacementFile : public OutputFile {
 public:
  // The buffer holds `buffer_size` bytes (at least 1), or less when memory
  // is short.
  explicit ReplacementFile(std::size_t buffer_size = kStreamBufferSize,
                           NewFileKind kind = NewFileKind::kUnnamedWhereOffered);
  // Without a successful Commit the new file is removed and the target stays.
  ~ReplacementFile() override;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Starts the new file for the target at `path`. False, with reason(), when
  // it cannot be made (a read-only or missing directory, a target that is a
  // directory or may not be written, no memory for the buffer).
  bool Begin(const std::string& path);
  // Space set aside in advance also makes the writes faster; what is not
  // used is given back in Commit.
  bool Reserve(std::size_t bytes) override;
  char* buffer() override { return buffer_.data(); }
  std::size_t capacity() const override { return buffer_.size(); }
  bool Submit(std::size_t size) override;
  bool Commit() override;
  const Text& reason() const override { return reason_; }

  // Whether the new file has a name while it is written (for tests).
  bool named_while_written() const { return !temporary_.empty(); }

 private:
  // Opens the descriptor or the device the target stands for.
  bool BeginDirect(int descriptor);
  // Makes the new file beside the target.
  bool CreateNew();
  // Gives the new file what the old one had.
  void CopyAttributes();
  // Puts the new file where the target is.
  HostError PutInPlace();
  // Closes and removes the new file.
  void Abandon();
  bool Fail(HostError error);

  PageBuffer buffer_;
  NewFileKind kind_;
  FileDescriptor fd_;
  bool direct_ = false;    // the target itself is written
  bool replaces_ = false;  // an existing regular file is replaced
  bool unnamed_ = false;   // the new file has no name yet
  mode_t old_mode_ = 0;
  uid_t old_owner_ = 0;
  gid_t old_group_ = 0;
  bool needs_flush_ = false;  // old content is at stake: flushed before the rename
  std::size_t written_ = 0;
  std::size_t started_ = 0;  // bytes whose way to the disk has started
  std::size_t reserved_ = 0;
  std::string target_;
  std::string temporary_;  // the new file's name while it is written, if any
  HostError failure_;
  Text reason_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_STREAM_FILE_H_
