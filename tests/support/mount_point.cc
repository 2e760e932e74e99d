// SPDX-License-Identifier: MIT
#include "tests/support/mount_point.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace morvenix::tests {
namespace {

// Once per process: a private copy of the mount table, whose changes reach
// no other process and end with this one's.
std::string OwnMountNamespace() {
  static const std::string refusal = [] {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("private mounts: ") + std::strerror(errno);
    }
    return std::string();
  }();
  return refusal;
}

}  // namespace

MountPoint::MountPoint(const std::string& source, const std::string& target, const char* type,
                       unsigned long flags, const char* data)
    : target_(target), refusal_(OwnMountNamespace()) {
  if (!refusal_.empty()) return;
  if (mount(source.c_str(), target.c_str(), type, flags, data) != 0) {
    refusal_ = std::string("mount: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

MountPoint::~MountPoint() { Unmount(); }

void MountPoint::Unmount() {
  if (!mounted_) return;
  // Lazily when busy: a file still open under it must not keep it mounted.
  if (umount(target_.c_str()) != 0) umount2(target_.c_str(), MNT_DETACH);
  mounted_ = false;
}

}  // namespace morvenix::tests
