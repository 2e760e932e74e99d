// The host's InputFile and OutputFile: whole files as byte streams in big
// page-aligned buffers, for copying a file of any size in a small constant
// amount of memory, each with a thread that reads or writes one buffer while
// the caller works on the other.
//
// Names are code page 437 texts, mapped to host paths as posix_files.h says.
// No failure is reported here: each class keeps the system's reason ("No
// space left on device") for its caller's message.
#ifndef MORVENIX_SERVICES_HOST_STREAM_FILE_H_
#define MORVENIX_SERVICES_HOST_STREAM_FILE_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "services/files.h"
#include "services/host/file_descriptor.h"
#include "services/host/host_error.h"
#include "services/host/host_only.h"

namespace morvenix {

// Memory that starts on a page boundary, zero-filled, at least `size` bytes.
// Throws std::bad_alloc when the system has none.
class PageBuffer {
 public:
  explicit PageBuffer(std::size_t size);
  ~PageBuffer();
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  char* data() const { return data_; }
  // The size asked for.
  std::size_t size() const { return size_; }

 private:
  char* data_;
  std::size_t size_;
  std::size_t mapped_;
};

// Reads one file from its first byte to its end in pieces of two buffers: a
// reader thread fills one while the caller works on the other.
class StreamInput : public InputFile {
 public:
  // Each of the two buffers holds `buffer_size` bytes (at least 1).
  explicit StreamInput(std::size_t buffer_size = kStreamBufferSize);
  ~StreamInput() override;
  StreamInput(const StreamInput&) = delete;
  StreamInput& operator=(const StreamInput&) = delete;

  // Opens the file the name means for reading. False, with reason(), when it
  // cannot be opened or is a directory.
  bool Open(std::string_view name);
  bool Next(std::string_view& piece) override;
  std::size_t size() const override { return size_; }
  const Text& reason() const override { return reason_; }

 private:
  struct Slot {
    enum State { kFree, kFilled } state = kFree;
    std::size_t size = 0;
    HostError error;
  };
  void ReadLoop();
  // Fills one buffer as far as the file goes.
  HostError Fill(char* buffer, std::size_t capacity, std::size_t& size);

  PageBuffer buffers_[2];
  Slot slots_[2];
  FileDescriptor fd_;
  std::size_t size_ = 0;
  int next_ = 0;          // the slot Next gives out next
  bool holding_ = false;  // the caller has the other slot
  Text reason_;

  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
};

// Writes a new file in place of a target, in two buffers that are filled and
// written in turn: while the caller fills one, a writer thread writes the
// other. The bytes go to a new file in the target's directory, which replaces
// the target only in Commit, so that a failure at any point leaves an existing
// target as it was (also when it is the file being read). A symbolic link is
// kept: its final target is replaced. A target that exists and is no regular
// file (a device, a pipe) is written directly.
class ReplacementFile : public OutputFile {
 public:
  // Each of the two buffers holds `buffer_size` bytes (at least 1).
  explicit ReplacementFile(std::size_t buffer_size = kStreamBufferSize);
  // Without a successful Commit the new file is removed and the target stays.
  ~ReplacementFile() override;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the new file for the target the name means. False, with
  // reason(), when it cannot be created (a read-only or missing directory, a
  // target that is a directory).
  bool Begin(std::string_view name);
  // Space set aside in advance also makes the writes faster.
  bool Reserve(std::size_t bytes) override;
  char* buffer() override { return buffers_[current_].data(); }
  std::size_t capacity() const override { return buffers_[current_].size(); }
  // The bytes go to the writer thread; the other buffer becomes current once
  // it is free.
  bool Submit(std::size_t size) override;
  // The new file gets the old target's permissions and owner.
  bool Commit() override;
  const Text& reason() const override { return reason_; }

 private:
  void WriteLoop();
  // Stops the writer thread after its last write; the failure it met.
  HostError StopWriter();
  // Closes and removes the new file.
  void Abandon();
  bool Fail(HostError error);

  PageBuffer buffers_[2];
  int current_ = 0;
  FileDescriptor fd_;
  bool direct_ = false;    // the target itself is written
  bool replaces_ = false;  // an existing regular file is replaced
  unsigned mode_ = 0;
  unsigned owner_ = 0;
  unsigned group_ = 0;
  std::string target_;
  std::string temporary_;
  Text reason_;

  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int queued_ = -1;  // the buffer waiting for or in its write, or -1
  std::size_t queued_size_ = 0;
  bool stopping_ = false;
  HostError write_error_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_STREAM_FILE_H_
