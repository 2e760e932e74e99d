// SPDX-License-Identifier: MIT
// The vector instruction sets of a 64-bit ARM processor that its system lets
// a program use. An ARM processor's feature registers are the kernel's to
// read, so each system has a call of its own for them, and a file of its own
// here: Linux's auxiliary vector (getauxval) in arm_features_linux.cc; a
// FreeBSD port would read elf_aux_info, a macOS one sysctlbyname.
#ifndef MORVENIX_CONVERTER_ARM_FEATURES_H_
#define MORVENIX_CONVERTER_ARM_FEATURES_H_

#include <cstdint>

namespace morvenix::kernel_targets {

// HWY_NEON (which Highway compiles with the AES instructions), HWY_SVE and
// HWY_SVE2, as far as the system reports them, as Highway's target bits; 0
// off 64-bit ARM.
std::int64_t ArmTargets();

}  // namespace morvenix::kernel_targets

#endif  // MORVENIX_CONVERTER_ARM_FEATURES_H_
