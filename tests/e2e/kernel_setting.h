// SPDX-License-Identifier: MIT
// A setting of the running kernel (/proc/sys) changed for one test, such as
// fs.protected_symlinks, and put back on every way out: when the test ends,
// when the test program exits, and when a signal kills it meanwhile.
#ifndef MORVENIX_TESTS_E2E_KERNEL_SETTING_H_
#define MORVENIX_TESTS_E2E_KERNEL_SETTING_H_

#include <string>

namespace morvenix::tests {

class KernelSetting {
 public:
  // Sets `name` ("fs.protected_symlinks") to `value` ("1").
  KernelSetting(const std::string& name, const std::string& value);
  ~KernelSetting();
  KernelSetting(const KernelSetting&) = delete;
  KernelSetting& operator=(const KernelSetting&) = delete;

  // Empty when the value is set; else why it could not be (not root, a
  // read-only /proc/sys), for the test's skip.
  const std::string& refusal() const { return refusal_; }

 private:
  int slot_ = -1;
  std::string refusal_;
};

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_E2E_KERNEL_SETTING_H_
