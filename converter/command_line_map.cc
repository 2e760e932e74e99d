// SPDX-License-Identifier: MIT
#include "converter/command_line_map.h"

#include <string_view>

#include "services/cp437.h"

namespace morvenix::command_line_map {
namespace {

// The character code `code` stands for in a text: its glyph, but 255 is the
// no-break space (it is shown as a blank).
char32_t TextCharacter(int code) { return code == 255 ? 0x00A0 : kCp437Glyphs[code]; }

void PutUtf8(char32_t c, std::array<Byte, 3>& bytes, Byte& length) {
  if (c < 0x80) {
    bytes[0] = static_cast<Byte>(c);
    length = 1;
  } else if (c < 0x800) {
    bytes[0] = static_cast<Byte>(0xC0 | (c >> 6));
    bytes[1] = static_cast<Byte>(0x80 | (c & 0x3F));
    length = 2;
  } else {
    bytes[0] = static_cast<Byte>(0xE0 | (c >> 12));
    bytes[1] = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
    bytes[2] = static_cast<Byte>(0x80 | (c & 0x3F));
    length = 3;
  }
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
