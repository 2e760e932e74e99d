// SPDX-License-Identifier: MIT
// A file system of its own for one test: a loop device over an image file
// (ext4, ext2, vfat, btrfs), a tmpfs of a given size, or bindfs (FUSE) over
// a directory, mounted in a temporary directory of the test's.
//
// Everything is taken down on every way out: the destructor unmounts and
// detaches; the mounts are made in a mount namespace of the test process's
// own, so that they go with the process however it ends, and the loop device
// detaches itself when its file system goes (autoclear). The FUSE server is
// a child in a process group of its own that the kernel stops when the test
// process dies.
#ifndef MORVENIX_TESTS_E2E_MOUNTED_FILE_SYSTEM_H_
#define MORVENIX_TESTS_E2E_MOUNTED_FILE_SYSTEM_H_

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

namespace morvenix::tests {

class MountedFileSystem {
 public:
  // Makes and mounts a file system of `type` ("ext4", "ext2", "vfat",
  // "btrfs", "tmpfs", "bindfs") of about `bytes` bytes (bindfs: of the
  // tmpfs below it).
  MountedFileSystem(const std::string& type, std::size_t bytes);
  ~MountedFileSystem();
  MountedFileSystem(const MountedFileSystem&) = delete;
  MountedFileSystem& operator=(const MountedFileSystem&) = delete;

  // Empty when mounted; else why not (not root, no loop device, no mkfs, a
  // kernel without the file system), for the test's skip.
  const std::string& refusal() const { return refusal_; }
  // The mount point.
  std::string path() const { return root_.File("mnt"); }
  std::string File(const std::string& name) const { return path() + "/" + name; }
  // The same file by the way round FUSE (bindfs's own directory), else by
  // File.
  std::string Below(const std::string& name) const {
    return server_ > 0 ? root_.File("lower/" + name) : File(name);
  }

 private:
  void Mount(const std::string& type, std::size_t bytes);
  void MountBindfs(std::size_t bytes);

  TempDir root_;  // the image or bindfs's lower directory, and the mount point
  std::string refusal_;
  std::string device_;  // the loop device, while attached
  bool mounted_ = false;
  pid_t server_ = -1;  // the FUSE server
};

// Fills `fs` to the last byte it gives a file and then gives `room` bytes
// back, so that about `room` bytes can still be written; the filling file
// (`name` in the mount) stays.
void LeaveRoom(const MountedFileSystem& fs, const std::string& name, std::size_t room);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_E2E_MOUNTED_FILE_SYSTEM_H_
