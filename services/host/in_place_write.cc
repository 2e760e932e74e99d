// SPDX-License-Identifier: MIT
#include "services/host/in_place_write.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "services/posix/file_descriptor.h"

namespace morvenix {
namespace {

constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kZfsMagic = 0x2FC12FC1;
// Room kept free beyond the content on a file system that copies on write,
// for what it writes besides (its trees of blocks).
constexpr std::size_t kCopyOnWriteSlack = std::size_t{1} << 20;

// File systems that write a block where it stands, so that overwriting what
// a file holds needs no new block. Copy on write (btrfs), logs (f2fs),
// network and FUSE file systems, whose store is not known, are not.
bool OverwritesInPlace(long type) {
  return type == EXT2_SUPER_MAGIC || type == MSDOS_SUPER_MAGIC || type == kExfatMagic;
}

// File systems that write every block anew (copy on write): space set aside
// holds for the first write of a block only, so overwriting old blocks needs
// as much free space again.
bool CopiesOnWrite(long type) { return type == BTRFS_SUPER_MAGIC || type == kZfsMagic; }

// FAT keeps no holes: every byte up to the end has its block.
bool KeepsNoHoles(long type) { return type == MSDOS_SUPER_MAGIC || type == kExfatMagic; }

// Whether every byte of [0, end) of `fd` has a block of its own: no hole,
// and no block shared with another file, which a write would copy.
bool BlocksOwnedUpTo(int fd, std::size_t end) {
  constexpr int kExtents = 64;
  alignas(fiemap) unsigned char storage[sizeof(fiemap) + kExtents * sizeof(fiemap_extent)];
  fiemap* map = reinterpret_cast<fiemap*>(storage);
  std::uint64_t at = 0;
  while (at < end) {
    std::memset(storage, 0, sizeof storage);
    map->fm_start = at;
    map->fm_length = end - at;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kExtents;
    if (ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0) return false;
    bool last = false;
    for (std::uint32_t i = 0; i < map->fm_mapped_extents; ++i) {
      const fiemap_extent& extent = map->fm_extents[i];
      if (extent.fe_logical > at) return false;
      if (extent.fe_flags & (FIEMAP_EXTENT_SHARED | FIEMAP_EXTENT_UNKNOWN)) return false;
      at = std::max<std::uint64_t>(at, extent.fe_logical + extent.fe_length);
      last = (extent.fe_flags & FIEMAP_EXTENT_LAST) != 0;
    }
    if (last) break;
  }
  return at >= end;
}

// Makes sure that writing `size` bytes over the start of `target`, a file of
// `old_size` bytes on a file system of type `type`, cannot run out of space.
// `grown` tells whether the bytes past the old end are written already.
HostError SecureSpace(int target, int content, std::size_t size, std::size_t old_size, long type,
                      CopyBuffer buffer, bool& grown) {
  grown = false;
  if (size == 0) return HostError{};
  int allocated;
  do {
    allocated = fallocate(target, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
  } while (allocated != 0 && errno == EINTR);
  if (allocated == 0) {
    // Copy on write needs the whole content's room besides the old blocks
    // (a file marked not to copy, chattr +C, overwrites in place), and btrfs
    // frees the old ones only as its transaction ends: twice the content is
    // asked to be free. That is no promise, as other writers share the room,
    // but a disk that is full already is found before anything changes. The
    // completed content is flushed first, so that the free room counts it.
    unsigned flags = 0;
    struct statfs fs {};
    if (CopiesOnWrite(type) &&
        !(ioctl(target, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_NOCOW_FL)) &&
        fdatasync(content) == 0 && fstatfs(target, &fs) == 0 &&
        static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_bsize) <
            2 * size + kCopyOnWriteSlack) {
      return HostError{ENOSPC};
    }
    return HostError{};
  }
  // A full disk, a size limit, a quota: the old content stays.
  if (errno != EOPNOTSUPP && errno != ENOSYS) return HostError::Last();
  const HostError unsupported = HostError::Last();
  if (!OverwritesInPlace(type)) return unsupported;
  if (!KeepsNoHoles(type) && !BlocksOwnedUpTo(target, std::min(size, old_size))) {
    return unsupported;
  }
  if (size <= old_size) return HostError{};
  // Growing takes the new blocks: past the old end, where nothing old is.
  if (HostError error = CopyContent(content, target, old_size, size, buffer, true);
      error.failed()) {
    (void)!ftruncate(target, static_cast<off_t>(old_size));
    return error;
  }
  grown = true;
  return HostError{};
}

HostError Overwrite(int target, int content, std::size_t size, CopyBuffer buffer,
                    const struct stat& old) {
  struct statfs fs {};
  const long type = fstatfs(target, &fs) == 0 ? static_cast<long>(fs.f_type) : 0;
  const std::size_t old_size = static_cast<std::size_t>(old.st_size);
  bool grown = false;
  // The copy goes from the start at the descriptor's own offset, by write
  // as `>` writes: the kernel's files take no pwrite.
  if (!KernelFile(target)) {
    if (HostError error = SecureSpace(target, content, size, old_size, type, buffer, grown);
        error.failed()) {
      return error;
    }
  }
  if (HostError error = CopyContent(content, target, 0, grown ? old_size : size, buffer, false);
      error.failed()) {
    return error;
  }
  // Cut to length; and where nothing was written, the cut is what clears
  // set-ID bits and file capabilities, as `>` would. A kernel's file of no
  // length has nothing to cut.
  if (static_cast<std::size_t>(old.st_size) > size || size == 0) {
    if (ftruncate(target, static_cast<off_t>(size)) != 0 && old.st_size > 0) {
      return HostError::Last();
    }
  }
  // Old content was at stake: it reaches the disk now, where it can.
  if (fsync(target) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
    return HostError::Last();
  }
  return HostError{};
}

}  // namespace

bool KernelFile(int fd) {
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return true;
  return fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC || fs.f_type == DEBUGFS_MAGIC ||
         fs.f_type == CGROUP2_SUPER_MAGIC;
}

HostError CopyContent(int content, int out, std::size_t from, std::size_t to, CopyBuffer buffer,
                      bool at_offsets) {
  for (std::size_t at = from; at < to;) {
    ssize_t n = pread(content, buffer.data, std::min(buffer.size, to - at), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? HostError::Last() : HostError{EIO};
    std::string_view bytes(buffer.data, static_cast<std::size_t>(n));
    if (!at_offsets) {
      if (HostError error = WriteAll(out, bytes); error.failed()) return error;
      at += bytes.size();
      continue;
    }
    while (!bytes.empty()) {
      ssize_t put = pwrite(out, bytes.data(), bytes.size(), static_cast<off_t>(at));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return HostError{put == 0 ? ENOSPC : errno};
      bytes.remove_prefix(static_cast<std::size_t>(put));
      at += static_cast<std::size_t>(put);
    }
  }
  return HostError{};
}

HostError OverwriteWith(int target, int content, std::size_t size, CopyBuffer buffer) {
  struct stat old {};
  if (fstat(target, &old) != 0) return HostError::Last();
  HostError error = Overwrite(target, content, size, buffer, old);
  // Setting space aside or growing the file is a write: the kernel may have
  // cleared set-ID bits of a file whose content then stayed as it was.
  struct stat now {};
  if (error.failed() && fstat(target, &now) == 0 && now.st_mode != old.st_mode) {
    (void)!fchmod(target, old.st_mode & 07777);
  }
  return error;
}

}  // namespace morvenix
