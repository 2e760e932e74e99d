// SPDX-License-Identifier: MIT
// Files as the programs see them: the existence test with DOS name rules, a
// whole file read in pieces, and a whole file written in place of a target
// that it replaces only once it is complete. Abstract, so that tests can put
// other files in its place; the host's is services/host/posix_files.h.
//
// Names are FileNames (file_names.h): the file system gets their host bytes,
// relative to the current directory. A name that matches no file exactly
// means a file of the same directory whose name differs only in the case of
// its ASCII letters, the first such in byte order when there are several.
// Nothing here is an error of the programs: every failure is a Status
// (status.h) with the host's reason in words ("No space left on device") for
// the caller's message.
#ifndef MORVENIX_SERVICES_FILES_H_
#define MORVENIX_SERVICES_FILES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/file_names.h"
#include "services/status.h"
#include "services/text.h"

namespace morvenix {

// The buffer size that keeps reads and writes near the speed of a plain copy.
inline constexpr std::size_t kStreamBufferSize = std::size_t{1} << 20;

// One file read from its first byte to its end, in pieces.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // The next piece of the file, valid until the next call: a full buffer but
  // at the end (from a pipe or a terminal, what has arrived, at least a
  // byte), and empty after the last byte. A failure when reading failed.
  virtual Status Next(std::string_view& piece) = 0;
  // The file's size when it was opened; 0 for one that is not a regular file.
  virtual std::size_t size() const = 0;
};

// A new content written in buffers, which reaches its target only in Commit
// (by rename, or written into the target once it is complete): a failure
// before Commit leaves an existing target as it was, also when it is the
// file being read. Only a descriptor or device is written as it comes.
class OutputFile {
 public:
  // Without a successful Commit nothing of the new file is left.
  virtual ~OutputFile() = default;
  // Sets aside disk space for the first `bytes` of the new file. A failure
  // when the disk has not that much room; where space cannot be set aside,
  // the writes find out.
  virtual Status Reserve(std::size_t bytes) = 0;
  // The buffer to fill next, capacity() bytes.
  virtual char* buffer() = 0;
  virtual std::size_t capacity() const = 0;
  // Writes the first `size` bytes of buffer() and makes the next buffer
  // current. The first failure once any write has failed; nothing more is
  // written then.
  virtual Status Submit(std::size_t size) = 0;
  // Finishes every write and puts the new content in the target's place.
  // A failure when that failed: a target replaced by rename is then as it
  // was.
  virtual Status Commit() = 0;
};

// What a host path is, as the file system finds it.
enum class PathKind {
  kMissing,        // nothing of that name
  kFile,           // anything but a directory, symbolic links followed; also
                   // a name that the kernel refuses to look up
  kDirectory,      // a directory, symbolic links followed
  kLinkToNothing,  // a symbolic link whose target does not exist
};

// The file system in two layers, as leveldb's Env: the DOS rules of names
// (the existence test with wildcards, the case rule) are kept here once, over
// a few primitives on host paths that each host gives. The host's is
// NewPosixFileSystem (services/host/posix_files.h); the tests' is
// MemoryFileSystem (services/testing/memory_files.h).
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // --- By the DOS rules, for the programs ---

  // -1 when the name matches an existing file that is not a directory, 0
  // otherwise (the empty name, a name that cannot be looked up). "?" and "*"
  // in the last part of the name are DOS wildcards; "*.*" matches every file.
  Integer FileExists(const FileName& name);
  // Opens the file the name means for reading, in pieces of `buffer_size`
  // bytes (at least 1). A failure when it cannot be opened or is a
  // directory.
  Result<std::unique_ptr<InputFile>> OpenInput(const FileName& name, std::size_t buffer_size);
  // Starts a new file for the target the name means, written in buffers of
  // `buffer_size` bytes (at least 1). A failure when a shell's `>`
  // could not write it either (a missing directory, a read-only one for a
  // new file, a target that is a directory, a file or link that the kernel
  // refuses).
  Result<std::unique_ptr<OutputFile>> CreateOutput(const FileName& name, std::size_t buffer_size);
  // The host path of the file a name means: its own bytes when something has
  // that name, else the first entry of its directory in byte order whose name
  // differs only in the case of ASCII letters, else its own bytes (for
  // creating). No wildcards. Empty for a name with a NUL byte, which no host
  // path can hold: the system would take it only up to the NUL, another file.
  std::string PathOf(const FileName& name);

  // --- The host's primitives, on host paths ---

  virtual PathKind KindOf(const std::string& path) = 0;
  // The names of the entries of `directory` ("" for the current one, else
  // ending in "/"), without "." and "..", in no order; none when it cannot
  // be read.
  virtual std::vector<std::string> ListDirectory(const std::string& directory) = 0;
  // Opens the file at `path` for reading. A failure when it cannot be
  // opened or is a directory.
  virtual Result<std::unique_ptr<InputFile>> OpenPath(const std::string& path,
                                                      std::size_t buffer_size) = 0;
  // Starts the new file for the target at `path`, to take its place only on
  // Commit. A failure when it cannot be made.
  virtual Result<std::unique_ptr<OutputFile>> CreatePath(const std::string& path,
                                                         std::size_t buffer_size) = 0;
  // The host's failure for a path that leads to no file (IsNotFound(), in the
  // host's words), as opening it would give.
  virtual Status NotFound() = 0;
  // Reads the process's standard input from where it stands, whatever it is
  // (a pipe, a socket, a terminal, a file). A failure when it cannot be
  // read.
  virtual Result<std::unique_ptr<InputFile>> OpenStandardInput(std::size_t buffer_size) = 0;
  // Writes the process's standard output directly, whatever it is, as any
  // output that is not replaced: appended behind `>>`, through a pipe, on a
  // terminal. A failure when it cannot be written.
  virtual Result<std::unique_ptr<OutputFile>> CreateStandardOutput(std::size_t buffer_size) = 0;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_FILES_H_
