// Compiled once per Highway target: foreach_target.h includes this file again
// for each of them, each time in its own HWY_NAMESPACE.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "converter/line_kernel.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// highway.h must follow foreach_target.h, which sets the target of each pass.
#include <hwy/highway.h>

#include <vector>

#include "converter/line_kernel.h"
#include "converter/line_map.h"

HWY_BEFORE_NAMESPACE();
namespace morvenix::line_kernel {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using line_map::Byte;
using line_map::kNibbles;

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
  const line_map::BlockSplats& splats = *Opaque(&line_map::kSplats);
  const line_map::Bytes16* const highs = Opaque(kNibbles.high.data());
  const line_map::Bytes16* const maps = Opaque(kNibbles.map.data());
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
      p = line_map::ScalarRun(p, stop, end, o, ignored);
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
}  // namespace morvenix::line_kernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace morvenix::line_kernel {

HWY_EXPORT(MapBlocks);
HWY_EXPORT(ThisTarget);

namespace {

// The entry of `target` in a table of HWY_EXPORT: the one that
// HWY_DYNAMIC_DISPATCH takes when `target` is the best one supported. Entry 0
// chooses on first use; the fallback (EMU128 or SCALAR) is the last entry.
std::size_t TableIndex(std::int64_t target) {
  std::int64_t chosen = HWY_CHOSEN_TARGET_SHIFT(target);
  if (chosen == 0) return HWY_MAX_DYNAMIC_TARGETS + 1;
  return hwy::Num0BitsBelowLS1Bit_Nonzero64(static_cast<std::uint64_t>(chosen));
}

}  // namespace

std::vector<std::int64_t> Targets() {
  std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
  std::erase(targets, HWY_SCALAR);
  return targets;
}

BlocksFunction BlocksFor(std::int64_t target) {
  return HWY_DISPATCH_TABLE(MapBlocks)[TableIndex(target)];
}

std::int64_t CompiledTargetOf(std::int64_t target) {
  return HWY_DISPATCH_TABLE(ThisTarget)[TableIndex(target)]();
}

const char* TargetName(std::int64_t target) { return hwy::TargetName(target); }

}  // namespace morvenix::line_kernel
#endif  // HWY_ONCE
