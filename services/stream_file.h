// Whole files as byte streams in big page-aligned buffers, for copying a file
// of any size in a small constant amount of memory: a reader, and a writer
// whose new file replaces its target only when everything has been written.
//
// Names are code page 437 texts, mapped to host paths as files.h says. No
// failure is reported here: each class keeps the system's reason ("No space
// left on device") for its caller's message.
#ifndef MORVENIX_SERVICES_STREAM_FILE_H_
#define MORVENIX_SERVICES_STREAM_FILE_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace morvenix {

// The buffer size that keeps reads and writes near the speed of a plain copy.
inline constexpr std::size_t kStreamBufferSize = std::size_t{1} << 20;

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
class StreamInput {
 public:
  // Each of the two buffers holds `buffer_size` bytes (at least 1).
  explicit StreamInput(std::size_t buffer_size = kStreamBufferSize);
  ~StreamInput();
  StreamInput(const StreamInput&) = delete;
  StreamInput& operator=(const StreamInput&) = delete;

  // Opens the file the name means for reading. False, with reason(), when it
  // cannot be opened or is a directory.
  bool Open(std::string_view name);
  // The next piece of the file, valid until the next call: a full buffer but
  // at the end, and empty after the last byte. False, with reason(), when
  // reading failed.
  bool Next(std::string_view& piece);
  // The file's size when it was opened; 0 for one that is not a regular file.
  std::size_t size() const { return size_; }
  const std::string& reason() const { return reason_; }

 private:
  struct Slot {
    enum State { kFree, kFilled } state = kFree;
    std::size_t size = 0;
    int error = 0;
  };
  void ReadLoop();
  // Fills one buffer as far as the file goes; the error met, or 0.
  int Fill(char* buffer, std::size_t capacity, std::size_t& size);

  PageBuffer buffers_[2];
  Slot slots_[2];
  int fd_ = -1;
  std::size_t size_ = 0;
  int next_ = 0;          // the slot Next gives out next
  bool holding_ = false;  // the caller has the other slot
  std::string reason_;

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
class ReplacementFile {
 public:
  // Each of the two buffers holds `buffer_size` bytes (at least 1).
  explicit ReplacementFile(std::size_t buffer_size = kStreamBufferSize);
  // Without a successful Commit the new file is removed and the target stays.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the new file for the target the name means. False, with
  // reason(), when it cannot be created (a read-only or missing directory, a
  // target that is a directory).
  bool Begin(std::string_view name);
  // Sets aside disk space for the first `bytes` of the new file, which makes
  // the writes faster. False, with reason(), when the disk has not that much
  // room; a file system that cannot set space aside is left to the writes.
  bool Reserve(std::size_t bytes);
  // The buffer to fill next, capacity() bytes.
  char* buffer() const { return buffers_[current_].data(); }
  std::size_t capacity() const { return buffers_[current_].size(); }
  // Hands the first `size` bytes of buffer() to the writer thread and makes
  // the other buffer current once it is free. False, with reason(), once any
  // write has failed; nothing more is written then.
  bool Submit(std::size_t size);
  // Waits for every write, then puts the new file in the target's place with
  // the old target's permissions and owner. False, with reason(), when any
  // write or this step failed: the target is then as it was.
  bool Commit();
  const std::string& reason() const { return reason_; }

 private:
  void WriteLoop();
  // Stops the writer thread after its last write; the error it met, or 0.
  int StopWriter();
  // Closes and removes the new file.
  void Abandon();
  bool Fail(int error);

  PageBuffer buffers_[2];
  int current_ = 0;
  int fd_ = -1;
  bool direct_ = false;    // the target itself is written
  bool replaces_ = false;  // an existing regular file is replaced
  unsigned mode_ = 0;
  unsigned owner_ = 0;
  unsigned group_ = 0;
  std::string target_;
  std::string temporary_;
  std::string reason_;

  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int queued_ = -1;  // the buffer waiting for or in its write, or -1
  std::size_t queued_size_ = 0;
  bool stopping_ = false;
  int write_error_ = 0;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_STREAM_FILE_H_
