// SPDX-License-Identifier: MIT
#include "services/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace morvenix {
namespace {

// Each length's first and last character, encoded and taken back.
TEST(Utf8Test, EncodesEachLengthAndDecodesItBack) {
  struct Case {
    char32_t character;
    std::string bytes;
  } cases[] = {
      {U'\0', std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2554, "\xE2\x95\x94"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    const auto name = static_cast<unsigned>(c.character);
    // The text already there must stay, since the character is appended to it.
    std::string out = "x";
    AppendUtf8(out, c.character);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << name;
    // A one-byte character gives 0; longer ones give their size, such as 3 for U+2554. The added
    // "rest" shows that only the first character is measured.
    EXPECT_EQ(Utf8SequenceLength(c.bytes + "rest"), c.bytes.size() > 1 ? c.bytes.size() : 0)
        << std::hex << name;
    EXPECT_EQ(Utf8Decode(c.bytes), c.character) << std::hex << name;
  }
}

// What starts no whole character: every decoder takes its first byte alone.
TEST(Utf8Test, SequencesThatAreNotWholeCharacters) {
  struct Case {
    const char* name;
    // An overlong form spells a character in more bytes than it needs, as C0 AF does for 2F, and
    // ED A0 80 would be U+D800. Their bits have the pattern of lead and continuation bytes, so
    // looking at the pattern alone would let them through.
    std::string bytes;
  } cases[] = {
      {"no bytes", ""},
      {"ASCII", "a\xC3\xA9"},
      {"a continuation byte", "\xA9"},
      {"an overlong two-byte form", "\xC0\xAF"},
      {"an overlong three-byte form", "\xE0\x80\xAF"},
      {"an overlong four-byte form", "\xF0\x80\x80\xAF"},
      {"a surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"a lead byte past F4", "\xF5\x80\x80\x80"},
      {"cut short at the end", "\xE2\x95"},
      {"cut short by ASCII", "\xE2\x95x"},
      {"a code page 437 byte", "\x82t"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8SequenceLength(c.bytes), 0u) << c.name;
}

}  // namespace
}  // namespace morvenix
