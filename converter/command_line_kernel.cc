// SPDX-License-Identifier: MIT
// Compiled once per Highway target: foreach_target.h includes this file again
// for each of them, each time in its own HWY_NAMESPACE.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "converter/command_line_kernel.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// highway.h must follow foreach_target.h, which sets the target of each pass.
#include <hwy/highway.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "converter/command_line_kernel.h"
#include "converter/command_line_map.h"
#include "converter/kernel_targets.h"

HWY_BEFORE_NAMESPACE();
namespace morvenix::command_line_kernel {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Gives `pointer` back unchanged, but the compiler no longer knows where it
// points (as in dialogue_kernel.cc).
template <typename T>
const T* Opaque(const T* pointer) {
  __asm__("" : "+r"(pointer));
  return pointer;
}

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
  const NibbleTables& nibbles = command_line_map::kKeptNibbles;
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
    const auto indices = hn::LoadU(d8, command_line_map::kCompactIndices.of[mask].data());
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
  const command_line_map::UnicodeTables& tables = command_line_map::Tables();
  // The constants, loaded where they are used (a load each) through a
  // pointer the compiler cannot see into, which would otherwise build them
  // from immediates in every block.
  const command_line_map::Utf8Splats& c = *Opaque(&command_line_map::kUtf8Splats);
  const auto splat = [&](const command_line_map::Bytes16& bytes) {
    return hn::LoadDup128(d, bytes.data());
  };
  Byte* o = *out;
  // Blocks follow each other a vector apart, whatever they hold, so that the
  // next can start before the last is done; a character that runs past a
  // block is carried into the next as bits: its bytes there (`carried`), and
  // whether it is a box drawing, whose bytes go (`carried_box`).
  std::uint64_t carried = 0;
  std::uint64_t carried_box = 0;
  std::uint64_t carried_leads = 0;  // the lead bytes of the block it starts in
  while (end - p >= lanes + 3) {
    const V v = hn::LoadU(d, p);
    const auto ascii = hn::RebindMask(d, hn::Gt(hn::BitCast(di, v), hn::Set(di, -1)));
    if (hn::AllTrue(d, ascii)) {
      // A character carried into ASCII is cut short.
      if (carried != 0) break;
      hn::StoreU(v, d, o);
      o += lanes;
      p += lanes;
      continue;
    }
    const V v1 = hn::LoadU(d, p + 1);
    const V v2 = hn::LoadU(d, p + 2);
    const auto is_cont = [&](V x) { return hn::Eq(hn::And(x, splat(c.xC0)), splat(c.x80)); };
    // A box drawing or block element is E2 94 80 to E2 96 9F: its second
    // byte 94 or 95 with a third continuation byte, or 96 with a third
    // below A0.
    const auto box_mask = hn::And(
        hn::Eq(v, splat(c.xE2)),
        hn::Or(hn::And(hn::Or(hn::Eq(v1, splat(c.x94)), hn::Eq(v1, splat(c.x95))), is_cont(v2)),
               hn::And(hn::Eq(v1, splat(c.x96)), hn::Eq(hn::And(v2, splat(c.xE0)), splat(c.x80)))));
    const std::uint64_t box = Bits(d, box_mask);
    const std::uint64_t dropped = (((box << 1) | (box << 2)) & all) | carried_box;
    // What a drawing holds, ASCII and box drawings only, is valid as it
    // stands; anything else is checked.
    std::uint64_t next_carried = (box >> (lanes - 1)) | (box >> (lanes - 2));
    if ((Bits(d, ascii) | box | dropped) != all || carried != carried_box) {
      // Valid UTF-8 by the shape of each character that starts in the
      // block (services/utf8.h): every continuation byte in the block is
      // one of a lead byte's before it, each lead byte's are continuation
      // bytes (those past the block are checked as the next block's), and
      // a second byte's range refuses overlong forms, surrogates and values
      // past U+10FFFF.
      // Bytes C0 and up are lead bytes, E0 and up of three or four bytes,
      // F0 and up of four; C0, C1 and F5 to FF start none.
      const auto lead = hn::Eq(hn::And(v, splat(c.xC0)), splat(c.xC0));
      const auto lead34 = hn::Eq(hn::And(v, splat(c.xE0)), splat(c.xE0));
      const auto lead4 = hn::Eq(hn::And(v, splat(c.xF0)), splat(c.xF0));
      // Only E0, ED, F0 and F4 limit their second byte, and C0, C1 and F5
      // to FF start nothing: bytes that text outside Asia hardly holds.
      const auto special = hn::Or(hn::Or(lead4, hn::Eq(hn::And(v, splat(c.xFE)), splat(c.xC0))),
                                  hn::Or(hn::Eq(v, splat(c.xE0)), hn::Eq(v, splat(c.xED))));
      if (!hn::AllFalse(d, special)) {
        const auto second_8x = hn::Eq(hn::And(v1, splat(c.xF0)), splat(c.x80));
        const auto second_high = hn::Eq(hn::And(v1, splat(c.xE0)), splat(c.xA0));  // A0 to BF
        const auto bad =
            hn::Or(hn::Or(hn::Eq(hn::And(v, splat(c.xFE)), splat(c.xC0)),
                          hn::Ne(hn::SaturatedSub(v, splat(c.xF4)), hn::Zero(d))),
                   hn::Or(hn::Or(hn::And(hn::Eq(v, splat(c.xE0)),
                                         hn::Eq(hn::And(v1, splat(c.xE0)), splat(c.x80))),
                                 hn::And(hn::Eq(v, splat(c.xED)), second_high)),
                          hn::Or(hn::And(hn::Eq(v, splat(c.xF0)), second_8x),
                                 hn::AndNot(second_8x, hn::Eq(v, splat(c.xF4))))));
        if (!hn::AllFalse(d, bad)) break;
      }
      const std::uint64_t l234 = Bits(d, lead), l34 = Bits(d, lead34), l4 = Bits(d, lead4);
      const std::uint64_t claimed = (((l234 << 1) | (l34 << 2) | (l4 << 3)) & all) | carried;
      if (Bits(d, is_cont(v)) != claimed) break;
      next_carried = (l234 >> (lanes - 1)) | (l34 >> (lanes - 2)) | (l4 >> (lanes - 3));
      carried_leads = l234;
    }
    if ((box | dropped) == 0) {
      hn::StoreU(v, d, o);
      o += lanes;
    } else {
      // The replacement of each by its second byte (s, its low 2 bits) and
      // bits 4 and 5 of its third (q): lookup 4 * s + q of 16 by the third's
      // low nibble, picked by the bits, without compares for each.
      const V low = hn::And(v2, splat(c.x0F));
      const auto q0 = hn::TestBit(v2, splat(c.x10));
      const auto q1 = hn::TestBit(v2, splat(c.x20));
      const auto look = [&](int table) {
        return hn::TableLookupBytes(hn::LoadDup128(d, tables.box[table].data()), low);
      };
      const auto quarters = [&](int s0) {
        return hn::IfThenElse(q1, hn::IfThenElse(q0, look(s0 + 3), look(s0 + 2)),
                              hn::IfThenElse(q0, look(s0 + 1), look(s0)));
      };
      const V second_94_95 =
          hn::IfThenElse(hn::TestBit(v1, splat(c.x01)), quarters(4), quarters(0));
      const V second_96 = hn::IfThenElse(q0, look(9), look(8));
      const V replaced = hn::IfThenElse(hn::TestBit(v1, splat(c.x02)), second_96, second_94_95);
      const V values = hn::IfThenElse(box_mask, replaced, v);
      o += CompactStore(d, values, all & ~dropped, o);
    }
    carried = next_carried;
    carried_box = (box >> (lanes - 1)) | (box >> (lanes - 2));
    p += lanes;
  }
  // Stop at the start of a character. The carried bytes are the last
  // character's: written where it stays, when they are the continuation
  // bytes it needs; else that character is taken back, for the reference.
  const std::ptrdiff_t rest = hwy::PopCount(carried);
  if (carried_box != 0) {
    p += rest;
  } else if (std::all_of(p, p + rest, [](Byte b) { return (b & 0xC0) == 0x80; })) {
    o = std::copy(p, p + rest, o);
    p += rest;
  } else {
    const std::ptrdiff_t taken =
        lanes -
        (63 - static_cast<std::ptrdiff_t>(hwy::Num0BitsAboveMS1Bit_Nonzero64(carried_leads)));
    o -= taken;
    p -= taken;
  }
  *out = o;
  return p;
#endif
}

std::int64_t ThisTarget() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace morvenix::command_line_kernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace morvenix::command_line_kernel {
namespace {

// The functions of each target, in the order of Highway's dispatch tables,
// without the entry that would ask Highway's library (see kernel_targets.h).
const ConvertFunction kCp437Blocks[HWY_MAX_DYNAMIC_TARGETS + 2] = {
    nullptr, HWY_CHOOSE_TARGET_LIST(Cp437Blocks), HWY_CHOOSE_FALLBACK(Cp437Blocks)};
const ConvertFunction kUtf8Blocks[HWY_MAX_DYNAMIC_TARGETS + 2] = {
    nullptr, HWY_CHOOSE_TARGET_LIST(Utf8Blocks), HWY_CHOOSE_FALLBACK(Utf8Blocks)};
const ScanFunction kAsciiBlocks[HWY_MAX_DYNAMIC_TARGETS + 2] = {
    nullptr, HWY_CHOOSE_TARGET_LIST(AsciiBlocks), HWY_CHOOSE_FALLBACK(AsciiBlocks)};

}  // namespace

Kernels For(std::int64_t target) {
  std::size_t index = kernel_targets::TableIndex(target);
  return Kernels{kCp437Blocks[index], kUtf8Blocks[index], kAsciiBlocks[index],
                 hwy::TargetName(target)};
}

Kernels Best() {
  static const Kernels best = [] {
    std::vector<std::int64_t> targets = kernel_targets::Targets();
    return targets.empty() ? Kernels{} : For(targets.front());
  }();
  return best;
}

}  // namespace morvenix::command_line_kernel
#endif  // HWY_ONCE
