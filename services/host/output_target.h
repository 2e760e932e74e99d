// SPDX-License-Identifier: MIT
// What a shell's `>` into an output name would write, as the kernel itself
// decides it: the name is resolved by the kernel (symbolic links, the magic
// links of /proc and the fs.protected_* rules apply as for the shell, never
// imitated here), and an existing target is opened as `>` opens it, only
// without truncating. Also names for new files beside a target.
#ifndef MORVENIX_SERVICES_HOST_OUTPUT_TARGET_H_
#define MORVENIX_SERVICES_HOST_OUTPUT_TARGET_H_

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "services/host/process_only.h"
#include "services/posix/file_descriptor.h"
#include "services/posix/host_error.h"

namespace morvenix {

struct OutputTarget {
  enum class Kind {
    kNew,         // nothing of that name: a new file is to be made
    kDescriptor,  // a name for one of this process's own open descriptors
    kDevice,      // anything but a regular file: a pipe, a terminal, a device
    kRegular,     // an existing regular file
  };
  Kind kind = Kind::kNew;
  // The descriptor that `>` would have written through (a duplicate of the
  // process's own for kDescriptor); none for kNew.
  FileDescriptor fd;
  struct stat st {};  // of fd
  // The name reaches its file through a symbolic link (for kNew: the name is
  // a link to nothing, which `>` would create the target of).
  bool through_link = false;
  // This process also holds the file open for reading: it is the input
  // (told for kDescriptor and kDevice; a regular file is never written
  // while the input is read).
  bool read_back = false;
};

// Looks `path` up and opens what `>` would write. Fails with the kernel's
// own reason where `>` would fail (a refused look-up is never "missing"):
// EACCES for a link or file that fs.protected_* protects, EISDIR for a
// directory or a name that ends in "/".
HostError OpenOutputTarget(const std::string& path, OutputTarget& target);

// The directory of `path` for opening: up to its last "/", or ".".
std::string DirectoryOf(const std::string& path);

// A hidden name beside `base` in `directory` (empty, or ending in "/"),
// unlikely to be taken; each call with the same `seed` gives the next one.
std::string HiddenName(const std::string& directory, std::string_view base, unsigned long& seed);
// A seed that differs from run to run and from process to process.
unsigned long HiddenNameSeed();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_OUTPUT_TARGET_H_
