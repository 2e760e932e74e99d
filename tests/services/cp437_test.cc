// SPDX-License-Identifier: MIT
#include "services/cp437.h"

#include <gtest/gtest.h>

namespace morvenix {
namespace {

// Checks the conversions between code page 437 and Unicode: single bytes to the glyphs they show,
// UTF-8 to bytes, and bytes to UTF-8 and back.
TEST(Cp437Test, GlyphsOfControlAndGraphicBytes) {
  EXPECT_EQ(GlyphUtf8(1), "\u263A");
  EXPECT_EQ(GlyphUtf8(127), "\u2302");
  EXPECT_EQ(GlyphUtf8(0), " ");
  EXPECT_EQ(GlyphUtf8(255), " ");
  EXPECT_EQ(GlyphUtf8(196), "\u2500");
  EXPECT_EQ(GlyphUtf8(250), "\u00B7");
  EXPECT_EQ(GlyphUtf8('A'), "A");
}

// A character that the code page lacks becomes one "?" however many bytes it has, while bytes that
// are not valid UTF-8 stay as they are.
TEST(Cp437Test, DecodesUtf8IntoCodePage437) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"ASCII and controls stay", "a\tb\x1b", "a\tb\x1b"},
      {"accented letter", "caf\u00e9", "caf\x82"},
      {"box drawing", "\u250c\u2500\u2510", "\xDA\xC4\xBF"},
      {"missing from the code page", "\u20ac", "?"},
      {"four-byte character", "\U0001F600", "?"},
      {"invalid bytes pass through", "\xFF\xC3", "\xFF\xC3"},
      {"overlong form passes through", "\xC0\xAF", "\xC0\xAF"},
      {"no-break space", "\u00a0", "\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.name;
}

TEST(Cp437Test, NamesRoundTripThroughUtf8) {
  // The upper half must come back unchanged, including 255, which pairs with the no-break space.
  for (int b = 128; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(byte)), byte) << b;
  }
}

}  // namespace
}  // namespace morvenix
