// SPDX-License-Identifier: MIT
// Compiled once per Highway target: foreach_target.h includes this file again
// for each of them, each time in its own HWY_NAMESPACE.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "converter/dialogue_kernel.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// highway.h must follow foreach_target.h, which sets the target of each pass.
#include <hwy/highway.h>

#include "converter/dialogue_kernel.h"
#include "converter/dialogue_map.h"
#include "converter/kernel_targets.h"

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
namespace morvenix::dialogue_kernel {
namespace {

using kernel_targets::TableIndex;

// The functions of each target, in the order of Highway's dispatch tables
// (see kernel_targets.h).
const BlocksFunction kMapBlocks[HWY_MAX_DYNAMIC_TARGETS + 2] = {
    nullptr, HWY_CHOOSE_TARGET_LIST(MapBlocks), HWY_CHOOSE_FALLBACK(MapBlocks)};
std::int64_t (*const kThisTarget[HWY_MAX_DYNAMIC_TARGETS + 2])() = {
    nullptr, HWY_CHOOSE_TARGET_LIST(ThisTarget), HWY_CHOOSE_FALLBACK(ThisTarget)};

}  // namespace

BlocksFunction BlocksFor(std::int64_t target) { return kMapBlocks[TableIndex(target)]; }

std::int64_t CompiledTargetOf(std::int64_t target) { return kThisTarget[TableIndex(target)](); }

}  // namespace morvenix::dialogue_kernel
#endif  // HWY_ONCE
