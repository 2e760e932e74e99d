// SPDX-License-Identifier: MIT
#include "services/host/in_place_write.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "services/host/file_calls.h"
#include "services/posix/file_descriptor.h"

namespace morvenix {
namespace {

// Room kept free beyond the content on a file system that copies on write,
// for what it writes besides (its trees of blocks).
constexpr std::size_t kCopyOnWriteSlack = std::size_t{1} << 20;

// Makes sure that writing `size` bytes over the start of `target`, a file of
// `old_size` bytes on a file system that stores as `store` does, cannot run
// out of space. `grown` tells whether the bytes past the old end are written
// already.
HostError SecureSpace(int target, int content, std::size_t size, std::size_t old_size,
                      FileStore store, CopyBuffer buffer, bool& grown) {
  grown = false;
  if (size == 0) return HostError{};
  int allocated;
  do {
    allocated = ReserveSpace(target, size);
  } while (allocated != 0 && errno == EINTR);
  if (allocated == 0) {
    // Copy on write needs the whole content's room besides the old blocks
    // (a file marked not to copy, chattr +C, overwrites in place), and btrfs
    // frees the old ones only as its transaction ends: twice the content is
    // asked to be free. That is no promise, as other writers share the room,
    // but a disk that is full already is found before anything changes. The
    // completed content is flushed first, so that the free room counts it.
    struct statvfs fs {};
    if (store.copies_on_write && fdatasync(content) == 0 && fstatvfs(target, &fs) == 0 &&
        static_cast<unsigned long long>(fs.f_bavail) *
                static_cast<unsigned long long>(fs.f_frsize) <
            2 * size + kCopyOnWriteSlack) {
      return HostError{ENOSPC};
    }
    return HostError{};
  }
  // A full disk, a size limit, a quota: the old content stays.
  if (errno != EOPNOTSUPP && errno != ENOSYS) return HostError::Last();
  const HostError unsupported = HostError::Last();
  if (!store.overwrites_in_place) return unsupported;
  if (!store.keeps_no_holes && !BlocksOwnedUpTo(target, std::min(size, old_size))) {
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
  const FileStore store = StoreOf(target);
  const std::size_t old_size = static_cast<std::size_t>(old.st_size);
  bool grown = false;
  // The copy goes from the start at the descriptor's own offset, by write
  // as `>` writes: the kernel's files take no pwrite.
  if (!KernelFile(target)) {
    if (HostError error = SecureSpace(target, content, size, old_size, store, buffer, grown);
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
