// SPDX-License-Identifier: MIT
// The conversion as the command line applies it, to code page 437 bytes or to
// UTF-8 characters, with the lines of the input kept: the maps, the tables by
// Unicode character, and the byte-by-byte runs that are the reference of the
// vector kernels (command_line_kernel.h) and the path each takes for what a block
// cannot hold.
//
// Without the dialogue's rules only the box drawings and blocks change: in
// code page 437 the codes 176 to 223, by the dialogue's table; in UTF-8 the
// characters U+2500 to U+259F, by box_map.h. Every other byte and character,
// the control codes included, stays as it is. A byte that is not part of
// valid UTF-8 is taken as a code page 437 character: its box replacement, or
// its character in UTF-8, so that the output is valid UTF-8 in every case.
//
// Under the dialogue's rules (`--dos`) a UTF-8 character is looked up by its
// code page 437 code ("═" is 205, "☺" is 1, "é" is 130) and replaced as the
// dialogue's table says; one that code page 437 lacks keeps its bytes.
#ifndef MORVENIX_CONVERTER_COMMAND_LINE_MAP_H_
#define MORVENIX_CONVERTER_COMMAND_LINE_MAP_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "converter/box_map.h"
#include "converter/conversion_table.h"
#include "converter/nibble_tables.h"

namespace morvenix::command_line_map {

using Byte = std::uint8_t;

// Code page 437 on the command line: the box drawings, shades and blocks
// (176 to 223) as the dialogue's table says, every other code as it is.
constexpr std::array<Byte, 256> BuildBoxByteMap() {
  std::array<Byte, 256> map{};
  for (int code = 0; code < 256; ++code) {
    map[code] = code >= 176 && code <= 223 ? kConversionMap[code] : static_cast<Byte>(code);
  }
  return map;
}
inline constexpr std::array<Byte, 256> kBoxByteMap = BuildBoxByteMap();

// The dialogue's map of ASCII, CR aside (its line end): TAB and a lone LF
// become "^".
constexpr std::array<Byte, 256> BuildDosMap() {
  std::array<Byte, 256> map = kConversionMap;
  map['\r'] = '\r';
  return map;
}
inline constexpr std::array<Byte, 256> kDosMap = BuildDosMap();

// Tables by Unicode character, built once from the glyphs of code page 437
// (services/cp437.h). Every character of code page 437 lies in the Basic
// Multilingual Plane.
struct UnicodeTables {
  // Under the dialogue's rules, per character U+0080 to U+FFFF: the ASCII
  // byte its code page 437 code becomes, or 0 where it keeps its bytes.
  std::array<Byte, 0x10000> dos_replacement{};
  // Under the dialogue's rules, the UTF-8 of the glyph of each code 128 to
  // 255 that the table leaves unchanged, with its length: what an invalid
  // byte becomes.
  std::array<std::array<Byte, 3>, 256> dos_glyph{};
  std::array<Byte, 256> dos_glyph_length{};
  // Each code 128 to 255 in UTF-8 on the command line (1 to 3 bytes): its
  // box replacement, else its character (255 the no-break space).
  std::array<std::array<Byte, 3>, 256> utf8{};
  std::array<Byte, 256> utf8_length{};
  // Per character U+0080 to U+FFFF: its code page 437 code 128 to 255, or 0
  // where code page 437 lacks it. The glyphs of the control codes are not
  // among them: they stay characters, never becoming control bytes.
  std::array<Byte, 0x10000> cp437{};
  // The replacements of U+2500 to U+259F (E2 94 80 to E2 96 9F) for the
  // vector kernels' 16-entry lookups: table 4 * (second byte - 0x94) + bits
  // 4 and 5 of the third byte, by its low nibble.
  std::array<std::array<Byte, 16>, 10> box{};
};
const UnicodeTables& Tables();

// The box byte map split by high nibble for 16-entry lookups, as the
// dialogue's kernel splits its own.
inline constexpr NibbleTables kKeptNibbles = SplitByHighNibble(kBoxByteMap);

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

// The constants of the UTF-8 kernel, 16 bytes each, for a kernel to load
// into every block of a vector as it uses them rather than build them anew
// in every block.
using Bytes16 = std::array<Byte, 16>;
constexpr Bytes16 Splat16(Byte value) {
  Bytes16 bytes{};
  for (Byte& b : bytes) b = value;
  return bytes;
}
struct Utf8Splats {
  Bytes16 x01 = Splat16(0x01), x02 = Splat16(0x02), x0F = Splat16(0x0F), x10 = Splat16(0x10);
  Bytes16 x20 = Splat16(0x20), x80 = Splat16(0x80), x94 = Splat16(0x94), x95 = Splat16(0x95);
  Bytes16 x96 = Splat16(0x96), xA0 = Splat16(0xA0), xC0 = Splat16(0xC0), xE0 = Splat16(0xE0);
  Bytes16 xE2 = Splat16(0xE2), xED = Splat16(0xED), xF0 = Splat16(0xF0), xF4 = Splat16(0xF4);
  Bytes16 xFE = Splat16(0xFE);
};
inline constexpr Utf8Splats kUtf8Splats{};

// The encoding a run writes.
enum class Out { kUtf8, kCp437 };

// Code page 437 bytes with the lines kept, [p, end) into `o`.
inline void Cp437Run(const Byte* p, const Byte* end, Byte*& o) {
  while (p < end) *o++ = kBoxByteMap[*p++];
}

// Code page 437 bytes, converted already, into UTF-8: ASCII as it is, every
// other code as its character.
inline void Cp437ToUtf8Run(const UnicodeTables& t, const Byte* p, const Byte* end, Byte*& o) {
  for (; p < end; ++p) {
    Byte b = *p;
    if (b < 0x80) {
      *o++ = b;
      continue;
    }
    for (int k = 0; k < t.utf8_length[b]; ++k) *o++ = t.utf8[b][k];
  }
}

// What a UTF-8 run keeps between pieces, and what it has met.
struct RunState {
  // Under the dialogue's rules: a CR ended the last piece; its LF is to come.
  bool pending_lf = false;
  // A byte that is not valid UTF-8 has been taken as code page 437.
  bool invalid = false;
  // Into code page 437: nothing has come yet, so a byte-order mark is still
  // dropped (it marks UTF-8, which the output no longer is).
  bool at_start = false;
};

// The shape of UTF-8 (as services/utf8.h) of the character that starts with
// `b` at `p`, whose bytes may run on up to `end`: its length, 0 when it is no
// valid UTF-8, or -1 when `end` cuts a valid start off. The second byte's
// range by the lead refuses overlong forms, surrogates and values past
// U+10FFFF.
inline int Utf8Shape(const Byte* p, const Byte* end) {
  Byte b = *p;
  int length = b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
  if (length == 0) return 0;
  Byte low = 0x80;
  Byte high = 0xBF;
  if (b == 0xE0) low = 0xA0;
  if (b == 0xED) high = 0x9F;
  if (b == 0xF0) low = 0x90;
  if (b == 0xF4) high = 0x8F;
  for (int have = 1; have < length; ++have) {
    if (p + have == end) return -1;
    Byte next = p[have];
    if (have == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) return 0;
  }
  return length;
}

// The replacement of the valid three-byte character at `p`, or 0 where it is
// no box drawing or block element.
inline Byte BoxOf(const Byte* p) {
  if (p[0] != 0xE2 || p[1] < 0x94 || p[1] > 0x96 || (p[1] == 0x96 && p[2] >= 0xA0)) return 0;
  return static_cast<Byte>(kBoxMap[(p[1] - 0x94) * 64 + (p[2] & 0x3F)]);
}

// Converts the UTF-8 characters that start in [p, stop) into `out`, in the
// encoding `out_encoding`, advancing it, and gives where it stopped. A
// character may run on up to `end`; one that `end` cuts off is left: the run
// stops at its first byte. An invalid byte sets `state.invalid`.
template <Out out_encoding>
inline const Byte* Utf8Run(const UnicodeTables& t, const Byte* p, const Byte* stop, const Byte* end,
                           Byte*& out, RunState& state) {
  Byte* o = out;
  while (p < stop) {
    Byte b = *p;
    if (b < 0x80) {
      *o++ = b;
      ++p;
      state.at_start = false;
      continue;
    }
    int length = Utf8Shape(p, end);
    if (length < 0) break;  // cut by the end: left for the next piece
    const bool first = state.at_start;
    state.at_start = false;
    if (length == 0) {
      if constexpr (out_encoding == Out::kUtf8) {
        for (int k = 0; k < t.utf8_length[b]; ++k) *o++ = t.utf8[b][k];
      } else {
        *o++ = kBoxByteMap[b];
      }
      state.invalid = true;
      ++p;
      continue;
    }
    Byte box = length == 3 ? BoxOf(p) : 0;
    if (box != 0) {
      *o++ = box;
    } else if constexpr (out_encoding == Out::kUtf8) {
      for (int k = 0; k < length; ++k) *o++ = p[k];
    } else {
      char32_t c = 0;
      if (length == 2) c = ((b & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      if (length == 3) c = ((b & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      Byte code = length < 4 ? t.cp437[c] : 0;
      if (!(first && c == 0xFEFF)) *o++ = code != 0 ? code : '?';
    }
    p += length;
  }
  out = o;
  return p;
}

// Under the dialogue's rules: writes the code page 437 character `b` (an
// invalid byte of UTF-8, 0x80 or more) into `o`, advancing it: its
// replacement, or its glyph in UTF-8.
inline void PutDosCp437(const UnicodeTables& t, Byte b, Byte*& o) {
  Byte mapped = kConversionMap[b];
  if (mapped != b) {
    *o++ = mapped;
    return;
  }
  for (int k = 0; k < t.dos_glyph_length[b]; ++k) *o++ = t.dos_glyph[b][k];
}

// Utf8Run under the dialogue's rules, into UTF-8: ASCII by its map, a CR
// written as CR LF taking its LF along; a CR that is the last byte before
// `end` sets `state.pending_lf` instead of looking on.
inline const Byte* DosUtf8Run(const UnicodeTables& t, const Byte* p, const Byte* stop,
                              const Byte* end, Byte*& out, RunState& state) {
  Byte* o = out;
  while (p < stop) {
    Byte b = *p;
    if (b < 0x80) {
      ++p;
      *o++ = kDosMap[b];
      if (b == '\r') {
        if (p == end) {
          state.pending_lf = true;
          break;
        }
        *o++ = '\n';
        p += (*p == '\n');
      }
      continue;
    }
    int length = Utf8Shape(p, end);
    if (length < 0) break;
    if (length == 0) {
      PutDosCp437(t, b, o);
      state.invalid = true;
      ++p;
      continue;
    }
    Byte replacement = 0;
    if (length == 2) {
      replacement = t.dos_replacement[((b & 0x1Fu) << 6) | (p[1] & 0x3Fu)];
    } else if (length == 3) {
      replacement = t.dos_replacement[((b & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu)];
    }
    if (replacement != 0) {
      *o++ = replacement;
    } else {
      for (int k = 0; k < length; ++k) *o++ = p[k];
    }
    p += length;
  }
  out = o;
  return p;
}

// What the UTF-8 characters that start in [p, stop) hold, each running on up
// to `end`: the valid ones of two to four bytes, and the bytes that are not
// valid UTF-8 (a character cut by `end` counts as neither).
struct Utf8Census {
  std::size_t sequences = 0;
  std::size_t invalid = 0;
  const Byte* stop = nullptr;  // where the count stopped: `stop`, or a cut character
};
inline Utf8Census CountUtf8(const Byte* p, const Byte* stop, const Byte* end) {
  Utf8Census census;
  while (p < stop) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    int length = Utf8Shape(p, end);
    if (length < 0) break;
    if (length == 0) {
      ++census.invalid;
      ++p;
    } else {
      ++census.sequences;
      p += length;
    }
  }
  census.stop = p;
  return census;
}

}  // namespace morvenix::command_line_map

#endif  // MORVENIX_CONVERTER_COMMAND_LINE_MAP_H_
