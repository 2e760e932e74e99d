// SPDX-License-Identifier: MIT
// The host's OutputFile for a named output: the new content written beside
// its target, or completed aside and written into it, so that a failure
// leaves the old file as it was (the ways are told on the class).
//
// Paths here are host paths, already mapped from the names as typed
// (posix_files.h). No failure is reported here: each is returned as the
// Status of the system's reason ("No space left on device") for its caller's
// message.
#ifndef MORVENIX_SERVICES_HOST_REPLACEMENT_FILE_H_
#define MORVENIX_SERVICES_HOST_REPLACEMENT_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "services/files.h"
#include "services/host/output_target.h"
#include "services/host/process_only.h"
#include "services/host/stream_file.h"
#include "services/posix/file_descriptor.h"
#include "services/posix/host_error.h"

namespace morvenix {

// How a ReplacementFile makes its new file; tests take the second way on
// file systems that offer the first.
enum class NewFileKind {
  kUnnamedWhereOffered,  // O_TMPFILE, else a private name
  kPrivateName,          // always a hidden name of mode 0600
};

// Writes a new file in place of a target as the most careful Unix tools do,
// never doing more than a shell's `>` into the target would be allowed, as
// the kernel judges it (output_target.h):
// - A name that stands for an open descriptor of this process (/dev/stdout,
//   /dev/fd/N, /proc/self/fd/N) writes to that descriptor, at its offset or
//   appending as it does; any other target that is no regular file (a
//   device, a pipe, a terminal, another process's descriptor) is opened and
//   written directly. Nothing behind is truncated.
// - A regular file with one link, reached by its own name, whose owner,
//   group, mode, extended attributes and inode flags the new file can all
//   take over, in a directory on its file system that is not sticky, is
//   replaced by rename: the bytes go to a new file beside it that has no
//   name (or a hidden private one) and has all of those before it becomes
//   visible; Commit flushes it to disk, renames it over the target and
//   flushes the directory. A crash leaves the old file or the new one.
// - Every other regular file (other links, another owner or group, a sticky
//   or read-only directory, a mount point, proc and sys files, a name that
//   is a symbolic link) is written in place: the whole content is completed
//   in an unnamed or private file first (beside it, else in TMPDIR, else in
//   /tmp), and Commit makes the room for it sure in the target, writes the
//   content through the descriptor that `>` opened and cuts the file to its
//   length (in_place_write.h). The file keeps its links, owner, group and
//   flags; the kernel clears set-ID bits and file capabilities as on any
//   write, or as the cut of an empty result does.
// - Where a descriptor or device is the file being read, its content is
//   completed first too, so that the program never reads its own output.
// A failure at any point before Commit's writes leaves an existing target as
// it was, and no new file. A new file (no old one) is written as `cat > new`
// writes it, at the speed of the page cache, and named only in Commit.
class ReplacementFile : public OutputFile {
 public:
  // How the bytes reach the target.
  enum class Way {
    kDirect,   // written to the target itself
    kNewFile,  // a new file, named in Commit
    kRename,   // a new file renamed over the old one in Commit
    kInPlace,  // completed aside, then written into the target in Commit
  };

  // The buffer holds `buffer_size` bytes (at least 1), or less when memory
  // is short.
  explicit ReplacementFile(std::size_t buffer_size = kStreamBufferSize,
                           NewFileKind kind = NewFileKind::kUnnamedWhereOffered);
  // Without a successful Commit the new file is removed and the target stays.
  ~ReplacementFile() override;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Starts the new file for the target at `path`. A failure when
  // `>` could not write it (a read-only or missing directory, a target that
  // is a directory or may not be written, a link the kernel will not
  // follow), or no memory is left for the buffer.
  Status Begin(const std::string& path);
  // Space set aside in advance also makes the writes faster; what is not
  // used is given back in Commit.
  Status Reserve(std::size_t bytes) override;
  char* buffer() override { return buffer_.data(); }
  std::size_t capacity() const override { return buffer_.size(); }
  Status Submit(std::size_t size) override;
  Status Commit() override;

  // For tests: the way taken, whether the content is completed before the
  // target is written, and whether the new file has a name while written.
  Way way() const { return way_; }
  bool completed_first() const { return staged_; }
  bool named_while_written() const { return !temporary_.empty(); }

 private:
  // Makes the new file in the directory `directory` (an O_PATH descriptor)
  // whose path is `prefix` (empty, or ending in "/"): unnamed, of `mode`
  // less the umask, where offered and `nameable` is false or the unnamed
  // file can be named later; else under a hidden name of mode 0600.
  HostError MakeNewFile(int directory, const std::string& prefix, mode_t mode, bool nameable);
  // Makes the new file beside the old one and gives it all the old one has;
  // false where the result would not equal writing in place.
  bool BeginRename();
  // Makes the file that the content is completed in before it is written.
  Status BeginCompleted();
  bool PassOnAttributes();
  // Gives the new file the target's name.
  HostError NameNewFile();
  // Writes the completed content into the target: at its offset, or as the
  // target's whole new content, set aside first and cut to length after.
  HostError WriteCompleted(bool whole_file);
  // Writes the completed content into the target and ends.
  Status CommitInPlace();
  // Gives back space set aside beyond what was written.
  HostError GiveBackSpace();
  // Closes and removes the new file.
  void Abandon();
  // Keeps the first failure, abandons the new file and returns it.
  Status Fail(HostError error);

  PageBuffer buffer_;
  NewFileKind kind_;
  Way way_ = Way::kDirect;
  bool staged_ = false;       // the content is completed before the target is written
  OutputTarget target_;       // what `>` would write, and its descriptor
  FileDescriptor fd_;         // the new file: where the bytes go unless direct
  FileDescriptor directory_;  // the directory the new file gets its name in
  std::string path_;          // the target's name as given
  bool unnamed_ = false;      // the new file has no name yet
  bool needs_flush_ = false;  // old content is at stake: flushed before the rename
  std::size_t written_ = 0;
  std::size_t started_ = 0;  // bytes whose way to the disk has started
  std::size_t reserved_ = 0;
  std::string temporary_;  // the new file's name while it is written, if any
  HostError failure_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_REPLACEMENT_FILE_H_
