// SPDX-License-Identifier: MIT
// A byte map split by high nibble for a 16-entry byte lookup, as both
// kernels' vector paths take their maps: for each high nibble that has any
// changed code, that nibble in every byte, the replacement of each of its 16
// codes by low nibble (the code itself where it stays), and whether all 16
// become one character, which needs no lookup. Nibbles with no change need
// nothing. Constants are kept as 16 bytes each, so that a kernel loads them
// into every block of a vector instead of building them.
#ifndef MORVENIX_CONVERTER_NIBBLE_TABLES_H_
#define MORVENIX_CONVERTER_NIBBLE_TABLES_H_

#include <array>
#include <cstdint>

namespace morvenix {

struct NibbleTables {
  int count = 0;
  std::array<std::array<std::uint8_t, 16>, 16> high{};  // per table, its high nibble in every byte
  std::array<bool, 16> uniform{};                       // all of its codes give one character
  std::array<std::array<std::uint8_t, 16>, 16> map{};   // per table, by low nibble
};

constexpr NibbleTables SplitByHighNibble(const std::array<std::uint8_t, 256>& byte_map) {
  NibbleTables tables;
  for (int high = 0; high < 16; ++high) {
    std::array<std::uint8_t, 16> map{};
    bool changed = false;
    bool uniform = true;
    for (int low = 0; low < 16; ++low) {
      int code = high * 16 + low;
      map[low] = byte_map[code];
      changed = changed || map[low] != code;
      uniform = uniform && map[low] == map[0];
    }
    if (!changed) continue;
    tables.high[tables.count].fill(static_cast<std::uint8_t>(high << 4));
    tables.uniform[tables.count] = uniform;
    tables.map[tables.count] = map;
    ++tables.count;
  }
  return tables;
}

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_NIBBLE_TABLES_H_
