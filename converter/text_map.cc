// SPDX-License-Identifier: MIT
#include "converter/text_map.h"

#include "services/cp437.h"

namespace morvenix::text_map {
namespace {

// Builds the lookup tables once, on the first call of Tables, with the replacements by character
// first because the box tables are copied from them.
UnicodeTables Build() {
  UnicodeTables t;
  for (int code = 1; code < 256; ++code) {
    char32_t c = kCp437Glyphs[code];
    // Code 255 is shown as a blank; in the text it is the no-break space.
    if (code == 255) c = 0x00A0;
    if (c < 0x80) continue;
    Byte mapped = kConversionMap[code];
    if (mapped != code) t.replacement[c] = mapped;
  }
  for (int code = 0x80; code < 256; ++code) {
    // PutCp437 writes a replaced byte directly, so only unchanged codes need a glyph.
    if (kConversionMap[code] != code) continue;
    std::string_view utf8 = GlyphUtf8(static_cast<unsigned char>(code));
    t.glyph_length[code] = static_cast<Byte>(utf8.size());
    for (std::size_t k = 0; k < utf8.size(); ++k) t.glyph[code][k] = static_cast<Byte>(utf8[k]);
  }
  for (int table = 0; table < 12; ++table) {
    // U+2550 is E2 95 90: table 4 * (0x95 - 0x94) + 1 = 5, entry 0.
    for (int low = 0; low < 16; ++low) t.box[table][low] = t.replacement[0x2500 + table * 16 + low];
  }
  return t;
}

}  // namespace

const UnicodeTables& Tables() {
  static const UnicodeTables tables = Build();
  return tables;
}

}  // namespace morvenix::text_map
