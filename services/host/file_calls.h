// SPDX-License-Identifier: MIT
// The calls of writing an output that POSIX leaves to each system, declared
// once and defined in one file per system (file_calls_linux.cc), so that
// output_target.cc, replacement_file.cc and in_place_write.cc stay POSIX.
// Where a system lacks what a call asks for, it answers as a file system
// without it would (EOPNOTSUPP, "cannot tell"), and the callers take their
// POSIX way.
#ifndef MORVENIX_SERVICES_HOST_FILE_CALLS_H_
#define MORVENIX_SERVICES_HOST_FILE_CALLS_H_

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "services/host/process_only.h"

namespace morvenix {

// Places: names opened to be looked at, never read or written.

// Opens `path` as a place only (Linux's O_PATH), close-on-exec: nothing is
// opened behind it (no device, no FIFO waited on) and no right beyond the
// search of its directories is needed. `flags` adds O_DIRECTORY or
// O_NOFOLLOW. -1 and errno as open gives them.
int OpenPlace(const char* path, int flags);
// Whether status flags that fcntl(F_GETFL) gave are those of a place only.
bool IsPlaceOnly(int status_flags);

// This process.

// This process's open descriptors, in any order, into `fds`; false when the
// system cannot list them.
bool ListOwnDescriptors(std::vector<int>& fds);
// Whether the kernel's way to `path` crosses a magic link (a descriptor's
// entry under /proc, which stands for the open file itself); nothing when the
// system cannot tell.
std::optional<bool> CrossesMagicLink(const std::string& path);
// Whether the process may keep set-ID bits on a file it writes (CAP_FSETID).
bool MayKeepSetIdBits();

// Files and their file systems.

// Files whose content the kernel makes (proc, sys): they hold no blocks, and
// no new file can stand for them. True also when the file system cannot be
// told.
bool KernelFile(int fd);
// Whether `fd` is the root of a mount (a file or directory mounted on
// another); true also when it cannot be told.
bool MountRoot(int fd);

// What a file system does with the blocks of a file that is overwritten.
struct FileStore {
  // Writes a block where it stands (ext2 and ext3, FAT), so that overwriting
  // a file needs no new block where all of its blocks are there.
  bool overwrites_in_place = false;
  // Writes every block anew (btrfs, ZFS), unless the file is marked not to.
  bool copies_on_write = false;
  // Keeps no holes (FAT): every byte up to the end has its block.
  bool keeps_no_holes = false;
};
// The store of the file `fd`; all false when it cannot be told.
FileStore StoreOf(int fd);
// Whether every byte of [0, end) of `fd` has a block of its own: no hole, and
// no block shared with another file, which a write would copy. False when it
// cannot be told.
bool BlocksOwnedUpTo(int fd, std::size_t end);

// Space.

// Sets space aside for bytes [0, bytes) of `fd` without changing its size.
// 0, or -1 and errno: EOPNOTSUPP where the file system or the system cannot.
int ReserveSpace(int fd, std::size_t bytes);
// Gives back what was set aside in [from, from + length) past the end.
void ReleaseSpace(int fd, std::size_t from, std::size_t length);
// Starts bytes [from, from + length) of `fd` on their way to the disk
// without waiting for them; nothing where the system has no such call.
void StartWriteBack(int fd, std::size_t from, std::size_t length);

// New files.

// Opens a new file that has no name in the directory `directory` (a place),
// for reading and writing, of `mode` less the umask. -1 and errno: EOPNOTSUPP,
// EISDIR or EINVAL where the file system or the system has no unnamed files.
int OpenUnnamedFile(int directory, mode_t mode);
// Whether the unnamed file `fd` can be given a name (LinkUnnamedFile).
bool UnnamedFileCanBeNamed(int fd);
// Gives the unnamed file `fd` the name `name` in `directory`, never replacing
// a file of that name. 0, or -1 and errno (EEXIST where the name is taken).
int LinkUnnamedFile(int fd, int directory, const char* name);
// Renames `from` to `to` in `directory`, only where no `to` exists. 0, or -1
// and errno: EINVAL or ENOSYS where the file system or the system cannot.
int RenameNoReplace(int directory, const char* from, const char* to);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_FILE_CALLS_H_
