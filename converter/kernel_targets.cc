// SPDX-License-Identifier: MIT
#include "converter/kernel_targets.h"

#include <hwy/highway.h>

#include "converter/arm_features.h"

#if HWY_ARCH_X86
#include <cpuid.h>
#endif

namespace morvenix::kernel_targets {
namespace {

// The targets whose instructions this processor and its system run, with
// the features Highway compiles each target for.
std::int64_t RunnableTargets() {
  std::int64_t targets = HWY_EMU128 | HWY_SCALAR;
#if HWY_ARCH_X86
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return targets;
  const unsigned leaf1 = c;
  const auto has1 = [leaf1](int bit) { return (leaf1 >> bit) & 1u; };
  unsigned leaf7 = 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) leaf7 = b;
  const auto has7 = [leaf7](int bit) { return (leaf7 >> bit) & 1u; };
  unsigned extended = 0;
  if (__get_cpuid(0x80000001u, &a, &b, &c, &d) != 0) extended = c;
  // The register state the system saves across switches (XCR0).
  unsigned saved = 0;
  if (has1(27)) {
    unsigned high = 0;
    __asm__("xgetbv" : "=a"(saved), "=d"(high) : "c"(0));
  }
  const bool ssse3 = has1(0) && has1(9);
  const bool sse4 = ssse3 && has1(19) && has1(20) && has1(1) && has1(25);
  const bool avx2 = sse4 && (saved & 0x6) == 0x6 && has1(28) && has1(12) && has1(29) && has7(5) &&
                    has7(3) && has7(8) && ((extended >> 5) & 1u);
  const bool avx3 = avx2 && (saved & 0xE0) == 0xE0 && has7(16) && has7(17) && has7(30) && has7(31);
  if (ssse3) targets |= HWY_SSSE3;
  if (sse4) targets |= HWY_SSE4;
  if (avx2) targets |= HWY_AVX2;
  if (avx3) targets |= HWY_AVX3;
#elif HWY_ARCH_ARM_A64
  targets |= ArmTargets();
#endif
  return targets;
}

}  // namespace

std::vector<std::int64_t> Targets() {
  static const std::int64_t runnable = RunnableTargets();
  // Best first, as the lower bits are the better targets. HWY_SCALAR is the
  // reference's equal; the targets for one vector length only (SVE_256,
  // SVE2_128) and AVX3_DL are left to SVE, SVE2 and AVX3.
  std::int64_t targets =
      runnable & HWY_TARGETS & ~(HWY_SCALAR | HWY_SVE_256 | HWY_SVE2_128 | HWY_AVX3_DL);
  std::vector<std::int64_t> list;
  for (; targets != 0; targets &= targets - 1) list.push_back(targets & -targets);
  return list;
}

std::size_t TableIndex(std::int64_t target) {
  std::int64_t chosen = HWY_CHOSEN_TARGET_SHIFT(target);
  if (chosen == 0) return HWY_MAX_DYNAMIC_TARGETS + 1;
  return hwy::Num0BitsBelowLS1Bit_Nonzero64(static_cast<std::uint64_t>(chosen));
}

const char* TargetName(std::int64_t target) { return hwy::TargetName(target); }

}  // namespace morvenix::kernel_targets
