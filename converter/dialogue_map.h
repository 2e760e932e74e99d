// SPDX-License-Identifier: MIT
// The map as the dialogue's kernels use it, and the byte-by-byte run
// that is both the reference every vector kernel is measured against and the
// path each of them takes for what a block cannot hold.
#ifndef MORVENIX_CONVERTER_DIALOGUE_MAP_H_
#define MORVENIX_CONVERTER_DIALOGUE_MAP_H_

#include <array>
#include <cstdint>

#include "converter/conversion_table.h"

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

// The map split by high nibble for a 16-entry byte lookup: for each high
// nibble that has any changed code, the replacement of each of its 16 codes
// by low nibble (the code itself where it stays), and whether all 16 become
// one character, which needs no lookup. Nibbles with no change need nothing.
// Constants are kept as 16 bytes each, so that a kernel loads them into every
// block of a vector instead of building them.
using Bytes16 = std::array<Byte, 16>;
struct NibbleTables {
  int count = 0;
  std::array<Bytes16, 16> high{};  // per table, its high nibble in every byte
  std::array<bool, 16> uniform{};  // all of its codes give one character
  std::array<Bytes16, 16> map{};   // per table, by low nibble
};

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

constexpr NibbleTables BuildNibbleTables() {
  NibbleTables tables;
  for (int high = 0; high < 16; ++high) {
    std::array<Byte, 16> map{};
    bool changed = false;
    bool uniform = true;
    for (int low = 0; low < 16; ++low) {
      int code = high * 16 + low;
      map[low] = kKernelMap[code];
      changed = changed || map[low] != code;
      uniform = uniform && map[low] == map[0];
    }
    if (!changed) continue;
    tables.high[tables.count] = Splat(static_cast<Byte>(high << 4));
    tables.uniform[tables.count] = uniform;
    tables.map[tables.count] = map;
    ++tables.count;
  }
  return tables;
}
inline constexpr NibbleTables kNibbles = BuildNibbleTables();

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
