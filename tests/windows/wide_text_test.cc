// SPDX-License-Identifier: MIT
#include "services/windows/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvenix {
namespace {

TEST(WideTextTest, Utf8AndUtf16BothWays) {
  // Each pair is checked in both directions. The last character is U+1F600: less 0x10000 it is
  // 0xF600, whose upper ten bits 0x3D give D83D and lower ten 0x200 give DE00.
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"ASCII", "vor.exe", L"vor.exe"},
      {"two-byte character", "caf\xC3\xA9", L"caf\u00E9"},
      {"three-byte character", "\xE2\x82\xAC", L"\u20AC"},
      {"outside the BMP: a surrogate pair", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
      {"the empty text", "", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Widen(c.utf8), c.wide) << c.name;
    EXPECT_EQ(Narrow(c.wide), c.utf8) << c.name;
  }
}

// 0x82 cannot start a UTF-8 sequence, so the whole text is read as code page 437, where 0x82 is é
// and 0xE9 is Θ. In the other direction a lone surrogate becomes U+FFFD.
TEST(WideTextTest, BytesThatAreNotUtf8BecomeTheirGlyphs) {
  // A code page 437 byte from a pipe names the file its glyph spells.
  EXPECT_EQ(Widen("\x82t\xE9"), L"\u00E9t\u0398");
  // An unpaired surrogate has no UTF-8 of its own.
  EXPECT_EQ(Narrow(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(WideTextTest, BackslashesBecomeTheContractsSeparator) {
  EXPECT_EQ(HostPathBytes("C:\\logs\\*.txt"), "C:/logs/*.txt");
  EXPECT_EQ(HostPathBytes("\\\\server\\share\\a"), "//server/share/a");
  // The system's own form has no other separator: kept as typed.
  EXPECT_EQ(HostPathBytes("\\\\?\\C:\\logs\\a.txt"), "\\\\?\\C:\\logs\\a.txt");
  EXPECT_EQ(HostPathBytes("\\\\.\\COM1"), "\\\\.\\COM1");
  // A typed name is one name, blanks and all.
  EXPECT_EQ(HostPathBytes("\\\\?\\C:\\My Files\\a.txt"), "\\\\?\\C:\\My Files\\a.txt");
}

TEST(WideTextTest, CellGlyphsAreCodePage437sWithBlanksAtTheEnds) {
  EXPECT_EQ(CellGlyph(0), L' ');
  EXPECT_EQ(CellGlyph(255), L' ');
  EXPECT_EQ(CellGlyph('\x1B'), L'\u2190');  // never a raw escape
  EXPECT_EQ(CellGlyph('\xC9'), L'\u2554');
  EXPECT_EQ(CellGlyph('A'), L'A');
}

}  // namespace
}  // namespace morvenix
