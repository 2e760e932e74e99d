// SPDX-License-Identifier: MIT
// A stand-in for the one function of Highway's library that the converter's
// tests call, which Debian builds for Linux only: the targets this processor
// runs, as the kernel itself finds them, with the two that every processor
// runs. The test that compares the kernels' choice with Highway's own
// (kernel_targets_test.cc) is left out of the Windows run, since it would
// compare the choice with itself.
#include <hwy/targets.h>

#include "converter/kernel_targets.h"

namespace hwy {

int64_t SupportedTargets() {
  int64_t targets = HWY_EMU128 | HWY_SCALAR;
  for (std::int64_t target : morvenix::kernel_targets::Targets()) targets |= target;
  return targets;
}

}  // namespace hwy
