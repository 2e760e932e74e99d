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

// ASCII by the kept map: the control codes as the table says (TAB, LF, CR,
// FF and NUL stay), DEL a blank; every other byte as it is.
HWY_INLINE V MapAscii(D d, V v, const text_map::KeptNibbles& nibbles) {
  const V low = hn::And(v, hn::Set(d, 0x0F));
  const V below16 = hn::TableLookupBytes(hn::LoadDup128(d, nibbles.map[0].data()), low);
  const V below32 = hn::TableLookupBytes(hn::LoadDup128(d, nibbles.map[1].data()), low);
  const auto control = hn::Eq(hn::And(v, hn::Set(d, 0xE0)), hn::Zero(d));
  const auto second = hn::Eq(hn::And(v, hn::Set(d, 0x10)), hn::Set(d, 0x10));
  V mapped = hn::IfThenElse(control, hn::IfThenElse(second, below32, below16), v);
  return hn::IfThenElse(hn::Eq(v, hn::Set(d, 0x7F)), hn::Set(d, ' '), mapped);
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

// What one block of UTF-8 holds, found for a conversion or a check. The
// block's bytes stay with the caller: an SVE vector cannot be a member.
struct Block {
  std::uint64_t ascii;       // lanes below 0x80
  std::uint64_t lead = 0;    // first bytes of a character U+2500 to U+25BF
  std::uint64_t follow = 0;  // the second and third bytes of those
  bool simple;               // nothing else in it
};

// `v` holds the bytes at `p`.
HWY_INLINE Block Look(D d, V v, const Byte* p, std::uint64_t all) {
  const hn::RebindToSigned<D> di;
  Block block;
  const V v1 = hn::LoadU(d, p + 1);
  const V v2 = hn::LoadU(d, p + 2);
  block.ascii = Bits(d, hn::RebindMask(d, hn::Gt(hn::BitCast(di, v), hn::Set(di, -1))));
  block.simple = block.ascii == all;
  if (block.simple) return block;
  const auto second = hn::Or(hn::Or(hn::Eq(v1, hn::Set(d, 0x94)), hn::Eq(v1, hn::Set(d, 0x95))),
                             hn::Eq(v1, hn::Set(d, 0x96)));
  const auto third = hn::Eq(hn::And(v2, hn::Set(d, 0xC0)), hn::Set(d, 0x80));
  block.lead = Bits(d, hn::And(hn::And(hn::Eq(v, hn::Set(d, 0xE2)), second), third));
  block.follow = ((block.lead << 1) | (block.lead << 2)) & all;
  block.simple = (block.ascii | block.lead | block.follow) == all;
  return block;
}
#endif

const Byte* ValidBlocks(const Byte* p, const Byte* end) {
#if HWY_TARGET == HWY_SCALAR
  (void)end;
  return p;
#else
  const D d;
  const std::ptrdiff_t lanes = static_cast<std::ptrdiff_t>(hn::Lanes(d));
  const std::uint64_t all = lanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lanes) - 1;
  while (end - p >= lanes + 2) {
    const Block block = Look(d, hn::LoadU(d, p), p, all);
    if (!block.simple) break;
    // A character that runs past the block ends it: the next starts after it.
    const std::uint64_t top = block.lead >> (lanes - 2);
    p += lanes + (top & 2 ? 2 : top & 1 ? 1 : 0);
  }
  return p;
#endif
}

const Byte* Utf8Blocks(const Byte* p, const Byte* end, Byte** out) {
#if HWY_TARGET == HWY_SCALAR
  (void)end;
  (void)out;
  return p;
#else
  const D d;
  const std::ptrdiff_t lanes = static_cast<std::ptrdiff_t>(hn::Lanes(d));
  const std::uint64_t all = lanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lanes) - 1;
  const text_map::UnicodeTables& tables = text_map::Tables();
  const text_map::KeptNibbles& nibbles = text_map::kKeptNibbles;
  Byte* o = *out;
  while (end - p >= lanes + 2) {
    const V v = hn::LoadU(d, p);
    const Block block = Look(d, v, p, all);
    if (block.ascii == all) {
      hn::StoreU(MapAscii(d, v, nibbles), d, o);
      o += lanes;
      p += lanes;
      continue;
    }
    std::uint64_t converted = 0;
    V replacement = hn::Zero(d);
    if (block.simple) {
      // The replacement of each character by its second byte and bits 4 and 5
      // of its third: one of 12 lookups of 16 by the low nibble.
      const V v1 = hn::LoadU(d, p + 1);
      const V v2 = hn::LoadU(d, p + 2);
      const V low = hn::And(v2, hn::Set(d, 0x0F));
      const V quarter = hn::And(v2, hn::Set(d, 0x30));
      for (int second = 0; second < 3; ++second) {
        const auto in_second = hn::Eq(v1, hn::Set(d, static_cast<Byte>(0x94 + second)));
        for (int q = 0; q < 4; ++q) {
          const auto in_quarter =
              hn::And(in_second, hn::Eq(quarter, hn::Set(d, static_cast<Byte>(q << 4))));
          const V looked =
              hn::TableLookupBytes(hn::LoadDup128(d, tables.box[second * 4 + q].data()), low);
          replacement = hn::IfThenElse(in_quarter, looked, replacement);
        }
      }
      converted = block.lead & Bits(d, hn::Ne(replacement, hn::Zero(d)));
    }
    // A kept character (one code page 437 lacks) that runs past the block
    // would need bytes of the next: such a block goes character by
    // character, like any block with other characters.
    if (!block.simple || ((block.lead & ~converted) >> (lanes - 2)) != 0) break;
    std::uint8_t converted_bits[8];
    std::memcpy(converted_bits, &converted, sizeof converted);
    const V values =
        hn::IfThenElse(hn::LoadMaskBits(d, converted_bits), replacement, MapAscii(d, v, nibbles));
    const std::uint64_t keep = all & ~((converted << 1) | (converted << 2));
    o += CompactStore(d, values, keep, o);
    const std::uint64_t top = converted >> (lanes - 2);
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
const ScanFunction kValidBlocks[HWY_MAX_DYNAMIC_TARGETS + 2] = {
    nullptr, HWY_CHOOSE_TARGET_LIST(ValidBlocks), HWY_CHOOSE_FALLBACK(ValidBlocks)};

std::size_t TableIndex(std::int64_t target) {
  std::int64_t chosen = HWY_CHOSEN_TARGET_SHIFT(target);
  if (chosen == 0) return HWY_MAX_DYNAMIC_TARGETS + 1;
  return hwy::Num0BitsBelowLS1Bit_Nonzero64(static_cast<std::uint64_t>(chosen));
}

}  // namespace

Kernels For(std::int64_t target) {
  std::size_t index = TableIndex(target);
  return Kernels{kCp437Blocks[index], kUtf8Blocks[index], kAsciiBlocks[index], kValidBlocks[index],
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
