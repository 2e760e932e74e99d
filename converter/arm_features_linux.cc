// SPDX-License-Identifier: MIT
#include "converter/arm_features.h"

#include <hwy/targets.h>

#if HWY_ARCH_ARM_A64
#include <sys/auxv.h>
#endif

namespace morvenix::kernel_targets {

std::int64_t ArmTargets() {
  std::int64_t targets = 0;
#if HWY_ARCH_ARM_A64
  const unsigned long hwcap = getauxval(AT_HWCAP);
  const unsigned long hwcap2 = getauxval(AT_HWCAP2);
  // HWCAP_AES, HWCAP_SVE and HWCAP2_SVE2 of the kernel's asm/hwcap.h.
  if (hwcap & (1ul << 3)) targets |= HWY_NEON;
  if (hwcap & (1ul << 22)) {
    targets |= HWY_SVE;
    if (hwcap2 & (1ul << 1)) targets |= HWY_SVE2;
  }
#endif
  return targets;
}

}  // namespace morvenix::kernel_targets
