// SPDX-License-Identifier: MIT
// file_calls.h on Linux: O_PATH, /proc, openat2, capabilities, statx, the
// file systems' magic numbers, FIEMAP, fallocate, sync_file_range, O_TMPFILE
// and renameat2.
#include "services/host/file_calls.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace morvenix {
namespace {

// Puts questions about descriptors, files and their blocks to the kernel, and passes on its calls
// for space and naming. No state is kept between calls; only an unnamed file has an order, opened
// first and then linked through its /proc entry. When the kernel's call fails, KernelFile and
// MountRoot answer true, while MayKeepSetIdBits and BlocksOwnedUpTo answer false.
constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kZfsMagic = 0x2FC12FC1;

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

int OpenPlace(const char* path, int flags) { return open(path, O_PATH | O_CLOEXEC | flags); }

bool IsPlaceOnly(int status_flags) { return (status_flags & O_PATH) == O_PATH; }

bool ListOwnDescriptors(std::vector<int>& fds) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("/proc/self/fd"), closedir);
  if (!dir) return false;
  // The listing holds a descriptor of its own, which is closed on return, so it is left out.
  const int own = dirfd(dir.get());
  while (dirent* entry = readdir(dir.get())) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    int fd = std::atoi(entry->d_name);
    if (fd != own) fds.push_back(fd);
  }
  return true;
}

std::optional<bool> CrossesMagicLink(const std::string& path) {
  open_how how{};
  how.flags = O_PATH | O_CLOEXEC;
  // A magic link on the way now fails the open with ELOOP instead of being followed.
  how.resolve = RESOLVE_NO_MAGICLINKS;
  long fd = syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
  if (fd >= 0) {
    close(static_cast<int>(fd));
    return false;
  }
  if (errno == ENOSYS) return std::nullopt;
  // Other errors, such as ENOENT for a missing path, count as crossing none.
  return errno == ELOOP;
}

bool MayKeepSetIdBits() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the call fills two 32-bit words, so one element would be overrun. CAP_FSETID is
  // 4: word 0, bit 4.
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_FSETID / 32].effective & (1u << (CAP_FSETID % 32))) != 0;
}

bool KernelFile(int fd) {
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return true;
  return fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC || fs.f_type == DEBUGFS_MAGIC ||
         fs.f_type == CGROUP2_SUPER_MAGIC;
}

bool MountRoot(int fd) {
  struct statx sx {};
  // The empty path with AT_EMPTY_PATH asks about `fd` itself.
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &sx) != 0) return true;
  return (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
         (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

FileStore StoreOf(int fd) {
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return FileStore{};
  const long type = static_cast<long>(fs.f_type);
  FileStore store;
  // Copy on write (btrfs), logs (f2fs), network and FUSE file systems, whose
  // store is not known, do not overwrite in place.
  store.overwrites_in_place =
      type == EXT2_SUPER_MAGIC || type == MSDOS_SUPER_MAGIC || type == kExfatMagic;
  // A file marked not to copy (chattr +C) overwrites in place.
  unsigned flags = 0;
  // Where the flags cannot be read, the file counts as copied on write.
  store.copies_on_write = (type == BTRFS_SUPER_MAGIC || type == kZfsMagic) &&
                          !(ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_NOCOW_FL));
  store.keeps_no_holes = type == MSDOS_SUPER_MAGIC || type == kExfatMagic;
  return store;
}

bool BlocksOwnedUpTo(int fd, std::size_t end) {
  constexpr int kExtents = 64;
  // A fiemap ends in an array without a size, so the room for its extents follows it in the same
  // storage.
  alignas(fiemap) unsigned char storage[sizeof(fiemap) + kExtents * sizeof(fiemap_extent)];
  fiemap* map = reinterpret_cast<fiemap*>(storage);
  std::uint64_t at = 0;
  while (at < end) {
    std::memset(storage, 0, sizeof storage);
    map->fm_start = at;
    map->fm_length = end - at;
    // Data still waiting in memory may have no blocks yet; the sync gives it some before the map
    // is made.
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kExtents;
    if (ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0) return false;
    bool last = false;
    for (std::uint32_t i = 0; i < map->fm_mapped_extents; ++i) {
      const fiemap_extent& extent = map->fm_extents[i];
      // `at` is the end of what is covered so far, so a later start means a hole: after [0, 4096),
      // an extent at 8192 answers false.
      if (extent.fe_logical > at) return false;
      if (extent.fe_flags & (FIEMAP_EXTENT_SHARED | FIEMAP_EXTENT_UNKNOWN)) return false;
      at = std::max<std::uint64_t>(at, extent.fe_logical + extent.fe_length);
      last = (extent.fe_flags & FIEMAP_EXTENT_LAST) != 0;
    }
    if (last) break;
  }
  // The last extent may end before `end`, as in a file shorter than that; the answer is then
  // false.
  return at >= end;
}

int ReserveSpace(int fd, std::size_t bytes) {
  return fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
}

void ReleaseSpace(int fd, std::size_t from, std::size_t length) {
  // The kernel takes PUNCH_HOLE only together with KEEP_SIZE. A failure is ignored and leaves the
  // space set aside.
  fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
            static_cast<off_t>(length));
}

void StartWriteBack(int fd, std::size_t from, std::size_t length) {
  sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

int OpenUnnamedFile(int directory, mode_t mode) {
  // O_EXCL is left out, as it would keep the file from being linked later.
  return openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

// Naming goes through /proc: without it, an unnamed file cannot be named.
bool UnnamedFileCanBeNamed(int fd) {
  struct stat st {};
  return stat(DescriptorPath(fd).c_str(), &st) == 0;
}

int LinkUnnamedFile(int fd, int directory, const char* name) {
  // The /proc entry is itself a symbolic link; the flag makes linkat name the open file behind it.
  return linkat(AT_FDCWD, DescriptorPath(fd).c_str(), directory, name, AT_SYMLINK_FOLLOW);
}

int RenameNoReplace(int directory, const char* from, const char* to) {
  return renameat2(directory, from, directory, to, RENAME_NOREPLACE);
}

}  // namespace morvenix
