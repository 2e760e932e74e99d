// SPDX-License-Identifier: MIT
// Compiled once per Highway target: foreach_target.h includes this file again
// for each of them, each time in its own HWY_NAMESPACE.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "converter/dialogue_kernel.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// highway.h must follow foreach_target.h, which sets the target of each pass.
#include <hwy/highway.h>

#include <vector>

#include "converter/dialogue_kernel.h"
#include "converter/dialogue_map.h"

HWY_BEFORE_NAMESPACE();
namespace morvenix::dialogue_kernel {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using dialogue_map::Byte;
using dialogue_map::kNibbles;

// Gives `pointer` back unchanged, but the compiler no longer knows where it
// points, so that the constants read through it are loaded from memory as
// they are used (one instruction each) rather than built from immediates
// anew in every block, which GCC does for vector constants it can see.
template <typename T>
const T* Opaque(const T* pointer) {
  __asm__("" : "+r"(pointer));
  return pointer;
}

const Byte* MapBlocks(const Byte* p, const Byte* end, Byte** out) {
#if HWY_TARGET == HWY_SCALAR
  // Vectors of one byte hold no 16-entry table: this target is the reference
  // itself, and is not offered (see Targets).
  (void)end;
  (void)out;
  return p;
#else
  const hn::ScalableTag<Byte> d;
  const std::ptrdiff_t lanes = static_cast<std::ptrdiff_t>(hn::Lanes(d));
  const dialogue_map::BlockSplats& splats = *Opaque(&dialogue_map::kSplats);
  const dialogue_map::Bytes16* const highs = Opaque(kNibbles.high.data());
  const dialogue_map::Bytes16* const maps = Opaque(kNibbles.map.data());
  Byte* o = *out;
  bool ignored = false;
  // A CR LF split by the edge of two blocks stays split: the next block sees
  // the CR before its LF and keeps it. Only a byte-by-byte run, here or the
  // caller's after the last block, must be given that LF first.
  const auto take_split_lf = [&] {
    if (p < end && p[-1] == '\r' && *p == '\n') {
      *o++ = '\n';
      ++p;
    }
  };
  while (end - p > lanes) {
    const auto v = hn::LoadU(d, p);
    const auto cr = hn::LoadDup128(d, splats.cr.data());
    const auto lf = hn::LoadDup128(d, splats.lf.data());
    const auto is_cr = hn::Eq(v, cr);
    const auto lone_cr = hn::AndNot(hn::Eq(hn::LoadU(d, p + 1), lf), is_cr);
    if (!hn::AllFalse(d, lone_cr)) [[unlikely]] {
      // Short of `end`, so that a CR at the end of the run sees its next byte.
      const Byte* stop = p + lanes;
      take_split_lf();
      p = dialogue_map::ScalarRun(p, stop, end, o, ignored);
      continue;
    }
    // Per high nibble that has changed codes, its one character or a
    // 16-entry lookup by the low nibble, taken where the high nibble is that
    // one.
    const auto low = hn::And(v, hn::LoadDup128(d, splats.low_nibbles.data()));
    const auto high = hn::And(v, hn::LoadDup128(d, splats.high_nibbles.data()));
    auto mapped = v;
#pragma GCC unroll 16
    for (int k = 0; k < kNibbles.count; ++k) {
      const auto in_nibble = hn::Eq(high, hn::LoadDup128(d, highs[k].data()));
      auto replacement = hn::LoadDup128(d, maps[k].data());
      if (!kNibbles.uniform[k]) replacement = hn::TableLookupBytes(replacement, low);
      mapped = hn::IfThenElse(in_nibble, replacement, mapped);
    }
    // A LF right after a CR is the line end's and stays.
    const auto line_end_lf = hn::And(hn::Eq(v, lf), hn::Eq(hn::LoadU(d, p - 1), cr));
    hn::StoreU(hn::IfThenElse(line_end_lf, v, mapped), d, o);
    o += lanes;
    p += lanes;
  }
  take_split_lf();
  *out = o;
  return p;
#endif
}

std::int64_t ThisTarget() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace morvenix::dialogue_kernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#if HWY_ARCH_X86
#include <cpuid.h>
#elif HWY_ARCH_ARM_A64
#include <sys/auxv.h>
#endif

namespace morvenix::dialogue_kernel {
namespace {

// The functions of each target, in the order of Highway's dispatch tables
// (HWY_EXPORT's, without its first entry, which would ask Highway's shared
// library which target to take: loading that library alone adds some
// milliseconds to every start of a program that links it, more than all the
// rest of pex's start-up).
const BlocksFunction kMapBlocks[HWY_MAX_DYNAMIC_TARGETS + 2] = {
    nullptr, HWY_CHOOSE_TARGET_LIST(MapBlocks), HWY_CHOOSE_FALLBACK(MapBlocks)};
std::int64_t (*const kThisTarget[HWY_MAX_DYNAMIC_TARGETS + 2])() = {
    nullptr, HWY_CHOOSE_TARGET_LIST(ThisTarget), HWY_CHOOSE_FALLBACK(ThisTarget)};

// The entry of `target` in those tables; the fallback (EMU128 or SCALAR) is
// the last.
std::size_t TableIndex(std::int64_t target) {
  std::int64_t chosen = HWY_CHOSEN_TARGET_SHIFT(target);
  if (chosen == 0) return HWY_MAX_DYNAMIC_TARGETS + 1;
  return hwy::Num0BitsBelowLS1Bit_Nonzero64(static_cast<std::uint64_t>(chosen));
}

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
  const unsigned long hwcap = getauxval(AT_HWCAP);
  const unsigned long hwcap2 = getauxval(AT_HWCAP2);
  // Highway's NEON target includes the AES instructions.
  if (hwcap & (1ul << 3)) targets |= HWY_NEON;
  if (hwcap & (1ul << 22)) {
    targets |= HWY_SVE;
    if (hwcap2 & (1ul << 1)) targets |= HWY_SVE2;
  }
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

BlocksFunction BlocksFor(std::int64_t target) { return kMapBlocks[TableIndex(target)]; }

std::int64_t CompiledTargetOf(std::int64_t target) { return kThisTarget[TableIndex(target)](); }

const char* TargetName(std::int64_t target) { return hwy::TargetName(target); }

}  // namespace morvenix::dialogue_kernel
#endif  // HWY_ONCE
