// SPDX-License-Identifier: MIT
// Code page 437: the glyph of every byte and the way back from Unicode.
#ifndef MORVENIX_SERVICES_CP437_H_
#define MORVENIX_SERVICES_CP437_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvenix {

// The Unicode character shown for each code page 437 byte: 1 to 31 and 127 as
// the classic glyphs, 0 and 255 as a blank.
extern const std::array<char32_t, 256> kCp437Glyphs;

// The UTF-8 form of the glyph of `byte`.
std::string_view GlyphUtf8(unsigned char byte);

// Decodes UTF-8 into code page 437: ASCII stays as it is, a character that
// code page 437 has becomes its byte, any other becomes "?", and bytes that are
// not valid UTF-8 pass through unchanged.
std::string Utf8ToCp437(std::string_view utf8);

// Encodes code page 437 bytes as the UTF-8 of their characters, for handing
// names back to the file system: ASCII (controls included) stays, every other
// byte becomes the UTF-8 of its glyph.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_CP437_H_
