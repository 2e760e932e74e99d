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
  const auto cr = hn::Set(d, '\r');
  const auto lf = hn::Set(d, '\n');
  const auto low_nibble = hn::Set(d, 0x0F);
  Byte* o = *out;
  bool ignored = false;
  while (end - p > lanes) {
    const auto v = hn::LoadU(d, p);
    const auto is_cr = hn::Eq(v, cr);
    const auto lone_cr = hn::AndNot(hn::Eq(hn::LoadU(d, p + 1), lf), is_cr);
    if (!hn::AllFalse(d, lone_cr)) [[unlikely]] {
      p = line_map::ScalarRun(p, p + lanes, end, o, ignored);
      continue;
    }
    // One 16-entry lookup by the low nibble per high nibble that has changed
    // codes, kept where the high nibble is that one.
    const auto low = hn::And(v, low_nibble);
    const auto high = hn::ShiftRight<4>(v);
    auto change = hn::Zero(d);
    for (int k = 0; k < kNibbles.count; ++k) {
      const auto table = hn::LoadDup128(d, kNibbles.change[k].data());
      const auto in_nibble = hn::Eq(high, hn::Set(d, kNibbles.high[k]));
      change = hn::Or(change, hn::IfThenElseZero(in_nibble, hn::TableLookupBytes(table, low)));
    }
    // A LF right after a CR is the line end's and stays.
    const auto line_end_lf = hn::And(hn::Eq(v, lf), hn::Eq(hn::LoadU(d, p - 1), cr));
    change = hn::IfThenZeroElse(line_end_lf, change);
    hn::StoreU(hn::Xor(v, change), d, o);
    o += lanes;
    p += lanes;
    // The LF of a CR that ends the block is the byte at p: written and taken
    // without a branch.
    const bool ends_cr = p[-1] == '\r';
    *o = '\n';
    o += ends_cr;
    p += ends_cr;
  }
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
