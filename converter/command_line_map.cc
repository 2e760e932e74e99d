// SPDX-License-Identifier: MIT
#include "converter/command_line_map.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "services/cp437.h"
#include "services/utf8.h"

namespace morvenix::command_line_map {
namespace {

// The character code `code` stands for in a text: its glyph, but 255 is the
// no-break space (it is shown as a blank).
char32_t TextCharacter(int code) { return code == 255 ? 0x00A0 : kCp437Glyphs[code]; }

// The UTF-8 of `c` (at most three bytes: every glyph is in the BMP) in
// `bytes`, and its length in `length`.
void PutUtf8(char32_t c, std::array<Byte, 3>& bytes, Byte& length) {
  std::string utf8;
  AppendUtf8(utf8, c);
  length = static_cast<Byte>(utf8.size());
  std::copy(utf8.begin(), utf8.end(), bytes.begin());
}

UnicodeTables Build() {
  UnicodeTables t;
  for (int code = 1; code < 256; ++code) {
    char32_t c = TextCharacter(code);
    if (c < 0x80) continue;
    Byte mapped = kConversionMap[code];
    if (mapped != code) t.dos_replacement[c] = mapped;
  }
  for (int code = 0x80; code < 256; ++code) {
    if (kConversionMap[code] == code) {
      std::string_view glyph = GlyphUtf8(static_cast<unsigned char>(code));
      t.dos_glyph_length[code] = static_cast<Byte>(glyph.size());
      for (std::size_t k = 0; k < glyph.size(); ++k) {
        t.dos_glyph[code][k] = static_cast<Byte>(glyph[k]);
      }
    }
    char32_t c = TextCharacter(code);
    t.cp437[c] = static_cast<Byte>(code);
    Byte box = kBoxByteMap[code];
    PutUtf8(box != code ? char32_t{box} : c, t.utf8[code], t.utf8_length[code]);
  }
  for (int table = 0; table < 10; ++table) {
    for (int low = 0; low < 16; ++low) {
      t.box[table][low] = static_cast<Byte>(kBoxMap[table * 16 + low]);
    }
  }
  return t;
}

}  // namespace

const UnicodeTables& Tables() {
  static const UnicodeTables tables = Build();
  return tables;
}

}  // namespace morvenix::command_line_map
