// SPDX-License-Identifier: MIT
// A file system mounted for one test. The test process first moves into a
// mount namespace of its own, so that the mount goes with the process
// however it ends (a crash or a kill included) and nobody else on the
// machine sees it; it is also unmounted when the object goes.
#ifndef MORVENIX_TESTS_SUPPORT_MOUNT_POINT_H_
#define MORVENIX_TESTS_SUPPORT_MOUNT_POINT_H_

#include <string>

namespace morvenix::tests {

class MountPoint {
 public:
  // Mounts as mount(2) does (type and data may be null). On failure nothing
  // is mounted and refusal() says why, for the test's skip.
  MountPoint(const std::string& source, const std::string& target, const char* type,
             unsigned long flags, const char* data);
  ~MountPoint();
  MountPoint(const MountPoint&) = delete;
  MountPoint& operator=(const MountPoint&) = delete;

  // Empty when mounted.
  const std::string& refusal() const { return refusal_; }
  // Unmounts now, for a test that looks at what lies under it; then a no-op.
  void Unmount();

 private:
  std::string target_;
  bool mounted_ = false;
  std::string refusal_;
};

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_MOUNT_POINT_H_
