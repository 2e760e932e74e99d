// SPDX-License-Identifier: MIT
// The conversion table as the command line applies it, to code page 437
// bytes or to UTF-8 characters, with the lines of the input kept: the maps,
// the table of replacements by Unicode character, and the byte-by-byte runs
// that are the reference of the vector kernels (text_kernel.h) and the path
// each takes for what a block cannot hold.
//
// A UTF-8 character is looked up by its code page 437 code ("═" is 205, "☺"
// is 1, "é" is 130) and replaced as the table says; a character that code page
// 437 lacks, or one the table leaves unchanged, keeps its own bytes. A byte
// that is not part of valid UTF-8 is taken as a code page 437 character: its
// replacement, or the UTF-8 of its glyph where the table leaves it, so that
// the output is valid UTF-8 in every case.
#ifndef MORVENIX_CONVERTER_TEXT_MAP_H_
#define MORVENIX_CONVERTER_TEXT_MAP_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "converter/conversion_table.h"

namespace morvenix::text_map {

using Byte = std::uint8_t;

// Code page 437 bytes with the lines kept: CR, LF and TAB stay, every other
// code as the table says. The ASCII half is also the map of ASCII in UTF-8.
constexpr std::array<Byte, 256> BuildKeptMap() {
  std::array<Byte, 256> map = kConversionMap;
  map['\r'] = '\r';
  map['\n'] = '\n';
  map['\t'] = '\t';
  return map;
}
inline constexpr std::array<Byte, 256> kKeptMap = BuildKeptMap();

// The dialogue's map of ASCII, CR aside (its line end): TAB and a lone LF
// become "^".
constexpr std::array<Byte, 256> BuildDosMap() {
  std::array<Byte, 256> map = kConversionMap;
  map['\r'] = '\r';
  return map;
}
inline constexpr std::array<Byte, 256> kDosMap = BuildDosMap();

// The replacements by Unicode character, built once from the glyphs of code
// page 437 (services/cp437.h). Every character of code page 437 lies in the
// Basic Multilingual Plane.
struct UnicodeTables {
  // Per character U+0080 to U+FFFF: the ASCII byte it becomes, or 0 where it
  // keeps its own bytes. (No replacement is 0.)
  std::array<Byte, 0x10000> replacement{};
  // The UTF-8 of the glyph of each code page 437 byte 128 to 255 that the
  // table leaves unchanged (2 or 3 bytes), with its length: what an invalid
  // byte becomes.
  std::array<std::array<Byte, 3>, 256> glyph{};
  std::array<Byte, 256> glyph_length{};
  // The replacements of U+2500 to U+25BF (E2 94 80 to E2 96 BF) for the
  // vector kernels' 16-entry lookups: table 4 * (second byte - 0x94) + bits
  // 4 and 5 of the third byte, by its low nibble.
  std::array<std::array<Byte, 16>, 12> box{};
};
const UnicodeTables& Tables();

// The kept map split by high nibble for 16-entry lookups, as the dialogue's
// kernel splits its own (line_map.h): per high nibble with any changed code,
// its replacements by low nibble and whether they are all one character.
struct KeptNibbles {
  int count = 0;
  std::array<std::array<Byte, 16>, 16> high{};  // the high nibble, in every byte
  std::array<bool, 16> uniform{};
  std::array<std::array<Byte, 16>, 16> map{};
};
constexpr KeptNibbles BuildKeptNibbles() {
  KeptNibbles tables;
  for (int high = 0; high < 16; ++high) {
    std::array<Byte, 16> map{};
    bool changed = false;
    bool uniform = true;
    for (int low = 0; low < 16; ++low) {
      int code = high * 16 + low;
      map[low] = kKeptMap[code];
      changed = changed || map[low] != code;
      uniform = uniform && map[low] == map[0];
    }
    if (!changed) continue;
    tables.high[tables.count].fill(static_cast<Byte>(high << 4));
    tables.uniform[tables.count] = uniform;
    tables.map[tables.count] = map;
    ++tables.count;
  }
  return tables;
}
inline constexpr KeptNibbles kKeptNibbles = BuildKeptNibbles();

// For compacting 8 bytes by a mask of 8 bits: the positions of the set bits,
// lowest first, then zeros; a byte shuffle by them puts the kept bytes first.
struct CompactIndices {
  std::array<std::array<Byte, 8>, 256> of{};
};
constexpr CompactIndices BuildCompactIndices() {
  CompactIndices indices;
  for (int mask = 0; mask < 256; ++mask) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (mask & (1 << bit)) indices.of[mask][n++] = static_cast<Byte>(bit);
    }
  }
  return indices;
}
inline constexpr CompactIndices kCompactIndices = BuildCompactIndices();

// Writes the code page 437 character `b` (an invalid byte of UTF-8, 0x80 or
// more) into `o`, advancing it: its replacement, or its glyph in UTF-8.
inline void PutCp437(const UnicodeTables& t, Byte b, Byte*& o) {
  Byte mapped = kConversionMap[b];
  if (mapped != b) {
    *o++ = mapped;
    return;
  }
  for (int k = 0; k < t.glyph_length[b]; ++k) *o++ = t.glyph[b][k];
}

// Code page 437 bytes with the lines kept, [p, end) into `o`.
inline void Cp437Run(const Byte* p, const Byte* end, Byte*& o) {
  while (p < end) *o++ = kKeptMap[*p++];
}

// What a UTF-8 run keeps between pieces, and what it has met.
struct RunState {
  // Under the dialogue's rules: a CR ended the last piece; its LF is to come.
  bool pending_lf = false;
  // A byte that is not valid UTF-8 has been taken as code page 437.
  bool invalid = false;
};

// Converts the UTF-8 characters that start in [p, stop) into `o`, advancing
// it, and gives where it stopped. A character may run on up to `end`. A
// character cut by `end` (a valid start whose bytes `end` cuts off) is left:
// the run stops at its first byte. Under the dialogue's rules (`dos`), a CR is
// written as CR LF and takes its LF along; a CR that is the last byte before
// `end` sets `state.pending_lf` instead of looking on. An invalid byte sets
// `state.invalid`.
template <bool dos>
inline const Byte* Utf8Run(const UnicodeTables& t, const Byte* p, const Byte* stop, const Byte* end,
                           Byte*& out, RunState& state) {
  Byte* o = out;
  while (p < stop) {
    Byte b = *p;
    if (b < 0x80) {
      ++p;
      if constexpr (dos) {
        *o++ = kDosMap[b];
        if (b == '\r') {
          if (p == end) {
            state.pending_lf = true;
            break;
          }
          *o++ = '\n';
          p += (*p == '\n');
        }
      } else {
        *o++ = kKeptMap[b];
      }
      continue;
    }
    // The shape of UTF-8 (as services/utf8.h): the length by the lead byte,
    // and the second byte's range by the lead, which refuses overlong forms,
    // surrogates and values past U+10FFFF.
    std::size_t length = b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
    if (length == 0) {
      PutCp437(t, b, o);
      state.invalid = true;
      ++p;
      continue;
    }
    Byte low = 0x80;
    Byte high = 0xBF;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
    std::size_t have = 1;
    bool valid = true;
    for (; have < length; ++have) {
      if (p + have == end) break;
      Byte next = p[have];
      if (have == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) {
        valid = false;
        break;
      }
    }
    if (valid && have < length) break;  // cut by the end: left for the next piece
    if (!valid) {
      PutCp437(t, b, o);
      state.invalid = true;
      ++p;
      continue;
    }
    Byte replacement = 0;
    if (length == 2) {
      replacement = t.replacement[((b & 0x1Fu) << 6) | (p[1] & 0x3Fu)];
    } else if (length == 3) {
      replacement = t.replacement[((b & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu)];
    }
    if (replacement != 0) {
      *o++ = replacement;
    } else {
      for (std::size_t k = 0; k < length; ++k) *o++ = p[k];
    }
    p += length;
  }
  out = o;
  return p;
}

// How far the valid UTF-8 characters that start in [p, stop) go, each
// running on up to `end`: `stop` of the result is where the last of them ends,
// or the first byte that is not valid UTF-8, or (with `cut`) the start of a
// valid character that `end` cuts off.
struct ValidRun {
  const Byte* stop;
  bool cut;
};
inline ValidRun Utf8ValidRun(const Byte* p, const Byte* stop, const Byte* end) {
  while (p < stop) {
    Byte b = *p;
    if (b < 0x80) {
      ++p;
      continue;
    }
    std::size_t length = b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
    if (length == 0) return {p, false};
    Byte low = 0x80;
    Byte high = 0xBF;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
    for (std::size_t have = 1; have < length; ++have) {
      if (p + have == end) return {p, true};
      Byte next = p[have];
      if (have == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) {
        return {p, false};
      }
    }
    p += length;
  }
  return {p, false};
}

}  // namespace morvenix::text_map

#endif  // MORVENIX_CONVERTER_TEXT_MAP_H_
