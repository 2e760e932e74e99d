// SPDX-License-Identifier: MIT
// The choice of instruction set that both of the converter's kernels share
// (dialogue_kernel.h, command_line_kernel.h): which of the targets Highway
// compiled them for this processor runs, and where a kernel's table of
// functions keeps each target's entry.
//
// On x86 the processor itself is asked (cpuid, and xgetbv for the registers
// the system saves on a switch), alike on every system; on ARM only the
// system can tell, through a call of its own (arm_features.h).
#ifndef MORVENIX_CONVERTER_KERNEL_TARGETS_H_
#define MORVENIX_CONVERTER_KERNEL_TARGETS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvenix::kernel_targets {

// Every target compiled in that this processor runs, as Highway's target
// bits, best first; the same as Highway's own SupportedTargets() finds, less
// HWY_SCALAR (vectors of one byte give nothing over the byte-by-byte
// reference) and the targets for one vector length only. May be empty.
std::vector<std::int64_t> Targets();

// The entry of `target` in a kernel's table of functions, one per target in
// the order of Highway's dispatch tables (HWY_EXPORT's, without its first
// entry, which would ask Highway's shared library which target to take:
// loading that library alone adds some milliseconds to every start of a
// program that links it, more than all the rest of pex's start-up). The
// fallback (EMU128 or SCALAR) is the last.
std::size_t TableIndex(std::int64_t target);

// Highway's name of a target ("AVX2", "NEON", "EMU128", ...).
const char* TargetName(std::int64_t target);

}  // namespace morvenix::kernel_targets

#endif  // MORVENIX_CONVERTER_KERNEL_TARGETS_H_
