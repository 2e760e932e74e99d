// SPDX-License-Identifier: MIT
// The map as the dialogue's kernels use it, and the byte-by-byte run
// that is both the reference every vector kernel is measured against and the
// path each of them takes for what a block cannot hold.
#ifndef MORVENIX_CONVERTER_DIALOGUE_MAP_H_
#define MORVENIX_CONVERTER_DIALOGUE_MAP_H_

#include <array>
#include <cstdint>

#include "converter/conversion_table.h"
#include "converter/nibble_tables.h"

namespace morvenix::dialogue_map {

using Byte = std::uint8_t;

// A CR stays a CR (it is the line end), every other code as the table says.
// A lone LF becomes "^" like any control code; a LF that belongs to a line end
// is put back by the line-end handling.
constexpr std::array<Byte, 256> BuildKernelMap() {
  std::array<Byte, 256> map = kConversionMap;
  map['\r'] = '\r';
  return map;
}
inline constexpr std::array<Byte, 256> kKernelMap = BuildKernelMap();

// A kernel's constants are kept as 16 bytes each, so that it loads them into
// every block of a vector instead of building them.
using Bytes16 = std::array<Byte, 16>;
constexpr Bytes16 Splat(Byte value) {
  Bytes16 bytes{};
  bytes.fill(value);
  return bytes;
}

// The other constants of a kernel's block.
struct BlockSplats {
  Bytes16 cr = Splat('\r');
  Bytes16 lf = Splat('\n');
  Bytes16 low_nibbles = Splat(0x0F);
  Bytes16 high_nibbles = Splat(0xF0);
};
inline constexpr BlockSplats kSplats{};

// The map split by high nibble for 16-entry lookups.
inline constexpr NibbleTables kNibbles = SplitByHighNibble(kKernelMap);

// Converts [p, stop) byte by byte into `out`, advancing it, and gives where
// it stopped. A CR at stop - 1 may look at the byte at stop and take it when
// it is its LF; a CR that is the last byte before `end` sets `pending_lf` and
// leaves its LF to the next piece.
inline const Byte* ScalarRun(const Byte* p, const Byte* stop, const Byte* end, Byte*& out,
                             bool& pending_lf) {
  Byte* o = out;
  while (p < stop) {
    Byte b = *p++;
    *o++ = kKernelMap[b];
    if (b == '\r') [[unlikely]] {
      if (p == end) {
        pending_lf = true;
        break;
      }
      *o++ = '\n';
      p += (*p == '\n');
    }
  }
  out = o;
  return p;
}

}  // namespace morvenix::dialogue_map

#endif  // MORVENIX_CONVERTER_DIALOGUE_MAP_H_
