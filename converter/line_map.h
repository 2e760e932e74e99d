// The map as the line converter's kernels use it, and the byte-by-byte run
// that is both the reference every vector kernel is measured against and the
// path each of them takes for what a block cannot hold.
#ifndef MORVENIX_CONVERTER_LINE_MAP_H_
#define MORVENIX_CONVERTER_LINE_MAP_H_

#include <array>
#include <cstdint>

#include "converter/conversion_table.h"

namespace morvenix::line_map {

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
// nibble that has any changed code, the XOR that turns each of its 16 codes
// into its replacement (0 where it stays). Nibbles with no change need no
// lookup at all.
struct NibbleTables {
  int count = 0;
  std::array<Byte, 16> high{};                    // the nibble of each table
  std::array<std::array<Byte, 16>, 16> change{};  // per table, by low nibble
};

constexpr NibbleTables BuildNibbleTables() {
  NibbleTables tables;
  for (int high = 0; high < 16; ++high) {
    std::array<Byte, 16> change{};
    bool any = false;
    for (int low = 0; low < 16; ++low) {
      int code = high * 16 + low;
      change[low] = static_cast<Byte>(kKernelMap[code] ^ code);
      any = any || change[low] != 0;
    }
    if (!any) continue;
    tables.high[tables.count] = static_cast<Byte>(high);
    tables.change[tables.count] = change;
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

}  // namespace morvenix::line_map

#endif  // MORVENIX_CONVERTER_LINE_MAP_H_
