// SPDX-License-Identifier: MIT
// The last step of writing a file in place: content completed in a file of
// its own is copied into the target through the descriptor that `>` opened,
// with the space for all of it made sure before the first old byte changes.
//
// Space is sure where the file system sets it aside (fallocate), or where it
// overwrites its blocks in place (ext2 and ext3, FAT) and every block of the
// old content is there: a longer result then writes its part past the old
// end first and cuts it back when that fails. Anywhere else the write is
// refused with the system's reason before anything changes. A file system
// that copies on write (btrfs) sets room aside for new blocks only: there
// the room for a whole copy must be free, which is checked, not promised.
#ifndef MORVENIX_SERVICES_HOST_IN_PLACE_WRITE_H_
#define MORVENIX_SERVICES_HOST_IN_PLACE_WRITE_H_

#include <cstddef>

#include "services/host/process_only.h"
#include "services/posix/host_error.h"

namespace morvenix {

// A scratch buffer for the copies.
struct CopyBuffer {
  char* data;
  std::size_t size;
};

// Copies bytes [from, to) of `content` to `out`: at the same offsets when
// `at_offsets`, else at `out`'s own offset (a descriptor that appends, or
// that stands where its user left it). EIO when `content` ends early.
HostError CopyContent(int content, int out, std::size_t from, std::size_t to, CopyBuffer buffer,
                      bool at_offsets);

// Makes the regular file `target` hold the first `size` bytes of `content`:
// their space first, then the bytes from the start, then the cut to `size`,
// flushed to disk where the file system can. A failure before the first old
// byte is written leaves the target's bytes as they were (its mode too,
// where the writer may set it back).
HostError OverwriteWith(int target, int content, std::size_t size, CopyBuffer buffer);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_IN_PLACE_WRITE_H_
