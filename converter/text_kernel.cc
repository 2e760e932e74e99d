// SPDX-License-Identifier: MIT
// Compiled once per Highway target: foreach_target.h includes this file again
// for each of them, each time in its own HWY_NAMESPACE.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "converter/text_kernel.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// highway.h must follow foreach_target.h, which sets the target of each pass.
#include <hwy/highway.h>

#include <bit>
#include <cstring>
#include <vector>

#include "converter/line_kernel.h"
#include "converter/text_kernel.h"
#include "converter/text_map.h"

HWY_BEFORE_NAMESPACE();
namespace morvenix::text_kernel {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
// At most 64 lanes, as the masks are taken as 64-bit words (SVE may be wider).
using D = hn::CappedTag<Byte, 64>;
using V = hn::Vec<D>;

// The mask's lanes as bits, lane 0 the lowest (at most 64 lanes); the bytes
// of StoreMaskBits read as one little-endian word.
static_assert(std::endian::native == std::endian::little);
template <class M>
HWY_INLINE std::uint64_t Bits(D d, M mask) {
  std::uint8_t bytes[8] = {};
  hn::StoreMaskBits(d, mask, bytes);
  std::uint64_t bits = 0;
  std::memcpy(&bits, bytes, sizeof bits);
  return bits;
}

#endif

const Byte* Cp437Blocks(const Byte* p, const Byte* end, Byte** out) {
#if HWY_TARGET == HWY_SCALAR
  (void)end;
  (void)out;
  return p;
#else
  const D d;
  const std::ptrdiff_t lanes = static_cast<std::ptrdiff_t>(hn::Lanes(d));
  const text_map::KeptNibbles& nibbles = text_map::kKeptNibbles;
  Byte* o = *out;
  while (end - p >= lanes + 2) {
    const V v = hn::LoadU(d, p);
    const V high = hn::And(v, hn::Set(d, 0xF0));
    const V low = hn::And(v, hn::Set(d, 0x0F));
    V mapped = v;
    for (int k = 0; k < nibbles.count; ++k) {
      const auto in_nibble = hn::Eq(high, hn::LoadDup128(d, nibbles.high[k].data()));
      V replacement = hn::LoadDup128(d, nibbles.map[k].data());
      if (!nibbles.uniform[k]) replacement = hn::TableLookupBytes(replacement, low);
      mapped = hn::IfThenElse(in_nibble, replacement, mapped);
    }
    hn::StoreU(mapped, d, o);
    o += lanes;
    p += lanes;
  }
  *out = o;
  return p;
#endif
}

const Byte* AsciiBlocks(const Byte* p, const Byte* end) {
#if HWY_TARGET == HWY_SCALAR
  (void)end;
  return p;
#else
  const D d;
  const hn::RebindToSigned<D> di;
  const std::ptrdiff_t lanes = static_cast<std::ptrdiff_t>(hn::Lanes(d));
  while (end - p >= lanes + 2) {
    const auto v = hn::BitCast(di, hn::LoadU(d, p));
    if (!hn::AllFalse(di, hn::Lt(v, hn::Zero(di)))) break;
    p += lanes;
  }
  return p;
#endif
}

#if HWY_TARGET != HWY_SCALAR
// Writes the lanes of `v` whose bits are set in `keep` to `out`, in order, and
// gives their number; up to 8 bytes past them may be written. Highway 1.0's
// CompressBitsStore for bytes does the same, but builds its 2 KiB table of
// shuffles on the stack at every call, which costs more than the rest of a
// block; the table here is a constant.
HWY_INLINE std::size_t CompactStore(D d, V v, std::uint64_t keep, Byte* out) {
  const hn::Simd<Byte, 8, 0> d8;
  alignas(64) Byte lanes[64];
  hn::Store(v, d, lanes);
  Byte* o = out;
  for (std::size_t i = 0; i < hn::Lanes(d); i += 8) {
    const unsigned mask = static_cast<unsigned>(keep >> i) & 0xFF;
    const auto indices = hn::LoadU(d8, text_map::kCompactIndices.of[mask].data());
    hn::StoreU(hn::TableLookupBytes(hn::LoadU(d8, lanes + i), indices), d8, o);
    o += hwy::PopCount(mask);
  }
  return static_cast<std::size_t>(o - out);
}
#endif

const Byte* Utf8Blocks(const Byte* p, const Byte* end, Byte** out) {
#if HWY_TARGET == HWY_SCALAR
  (void)end;
  (void)out;
  return p;
#else
  const D d;
  const hn::RebindToSigned<D> di;
  const std::ptrdiff_t lanes = static_cast<std::ptrdiff_t>(hn::Lanes(d));
  const std::uint64_t all = lanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lanes) - 1;
  const text_map::UnicodeTables& tables = text_map::Tables();
  Byte* o = *out;
  while (end - p >= lanes + 2) {
    const V v = hn::LoadU(d, p);
    const auto ascii = hn::RebindMask(d, hn::Gt(hn::BitCast(di, v), hn::Set(di, -1)));
    if (hn::AllTrue(d, ascii)) {
      hn::StoreU(v, d, o);
      o += lanes;
      p += lanes;
      continue;
    }
    // A box drawing or block element is E2 94 80 to E2 96 9F: its second
    // byte 94 or 95 with any third, or 96 with a third below A0.
    const V v1 = hn::LoadU(d, p + 1);
    const V v2 = hn::LoadU(d, p + 2);
    const auto third = hn::Eq(hn::And(v2, hn::Set(d, 0xC0)), hn::Set(d, 0x80));
    const auto low_third = hn::Eq(hn::And(v2, hn::Set(d, 0xE0)), hn::Set(d, 0x80));
    const auto second =
        hn::Or(hn::And(hn::Or(hn::Eq(v1, hn::Set(d, 0x94)), hn::Eq(v1, hn::Set(d, 0x95))), third),
               hn::And(hn::Eq(v1, hn::Set(d, 0x96)), low_third));
    const auto lead_mask = hn::And(hn::Eq(v, hn::Set(d, 0xE2)), second);
    const std::uint64_t lead = Bits(d, lead_mask);
    const std::uint64_t follow = ((lead << 1) | (lead << 2)) & all;
    if ((Bits(d, ascii) | lead | follow) != all) break;
    // The replacement of each by its second byte and bits 4 and 5 of its
    // third: one of 10 lookups of 16 by the third's low nibble.
    const V low = hn::And(v2, hn::Set(d, 0x0F));
    const V table = hn::Add(hn::ShiftLeft<2>(hn::And(v1, hn::Set(d, 0x03))),
                            hn::ShiftRight<4>(hn::And(v2, hn::Set(d, 0x30))));
    V values = v;
    for (int k = 0; k < 10; ++k) {
      const V looked = hn::TableLookupBytes(hn::LoadDup128(d, tables.box[k].data()), low);
      values = hn::IfThenElse(hn::And(lead_mask, hn::Eq(table, hn::Set(d, static_cast<Byte>(k)))),
                              looked, values);
    }
    o += CompactStore(d, values, all & ~follow, o);
    // A character that runs past the block ends it: the next starts after it.
    const std::uint64_t top = lead >> (lanes - 2);
    p += lanes + (top & 2 ? 2 : top & 1 ? 1 : 0);
  }
  *out = o;
  return p;
#endif
}

std::int64_t ThisTarget() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace morvenix::text_kernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace morvenix::text_kernel {
namespace {

// The functions of each target, in the order of Highway's dispatch tables,
// without the entry that would ask Highway's library (see line_kernel.cc).
const ConvertFunction kCp437Blocks[HWY_MAX_DYNAMIC_TARGETS + 2] = {
    nullptr, HWY_CHOOSE_TARGET_LIST(Cp437Blocks), HWY_CHOOSE_FALLBACK(Cp437Blocks)};
const ConvertFunction kUtf8Blocks[HWY_MAX_DYNAMIC_TARGETS + 2] = {
    nullptr, HWY_CHOOSE_TARGET_LIST(Utf8Blocks), HWY_CHOOSE_FALLBACK(Utf8Blocks)};
const ScanFunction kAsciiBlocks[HWY_MAX_DYNAMIC_TARGETS + 2] = {
    nullptr, HWY_CHOOSE_TARGET_LIST(AsciiBlocks), HWY_CHOOSE_FALLBACK(AsciiBlocks)};

std::size_t TableIndex(std::int64_t target) {
  std::int64_t chosen = HWY_CHOSEN_TARGET_SHIFT(target);
  if (chosen == 0) return HWY_MAX_DYNAMIC_TARGETS + 1;
  return hwy::Num0BitsBelowLS1Bit_Nonzero64(static_cast<std::uint64_t>(chosen));
}

}  // namespace

Kernels For(std::int64_t target) {
  std::size_t index = TableIndex(target);
  return Kernels{kCp437Blocks[index], kUtf8Blocks[index], kAsciiBlocks[index],
                 hwy::TargetName(target)};
}

Kernels Best() {
  static const Kernels best = [] {
    std::vector<std::int64_t> targets = line_kernel::Targets();
    return targets.empty() ? Kernels{} : For(targets.front());
  }();
  return best;
}

}  // namespace morvenix::text_kernel
#endif  // HWY_ONCE
