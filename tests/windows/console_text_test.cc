// SPDX-License-Identifier: MIT
#include "services/windows/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/windows/wide_text.h"

namespace morvenix {
namespace {

// Line ends and the bell pass through unchanged, while other control bytes become their code page
// 437 glyphs. The tab is among them here, coming out as U+25CB, unlike in the file text below,
// where it acts.
TEST(ConsoleTextTest, PrintedTextShowsGlyphsButLineEndsAndTheBellAct) {
  EXPECT_EQ(PrintedGlyphs("\xC9\xCD\r\n\a\x01\t\x7F"),
            std::wstring(L"\u2554\u2550\r\n\a\u263A\u25CB\u2302"));
}

TEST(ConsoleTextTest, AFileOnTheConsoleShowsItsOwnText) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // as the writes come
    std::wstring shown;
  } cases[] = {
      {"code page 437 letters", {"caf\x82 na\x8Bve"}, L"caf\u00E9 na\u00EFve"},
      {"UTF-8 kept by the command line", {"caf\xC3\xA9 \xE2\x82\xAC"}, L"caf\u00E9 \u20AC"},
      {"line ends, tabs and the bell act", {"a\tb\r\n\a"}, L"a\tb\r\n\a"},
      {"other control bytes show their glyphs", {"\x1B[2J\x01"}, L"\u2190[2J\u263A"},
      {"a character cut between two writes", {"caf\xC3", "\xA9!"}, L"caf\u00E9!"},
      {"a character cut at the end", {"caf\xE2\x82"}, L"caf\u0393\u00E9"},
      {"a byte that starts no character", {"\xC3x"}, L"\u251Cx"},
  };
  for (const Case& c : cases) {
    std::string carry;
    std::wstring shown;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      // Only the last piece is passed as final. So \xC3 can wait in the carry until \xA9 completes
      // it, while \xE2\x82 with nothing to follow comes out as two code page 437 glyphs, and the
      // carry must end empty.
      shown += FileTextGlyphs(c.pieces[i], carry, i + 1 == c.pieces.size());
    }
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_TRUE(carry.empty()) << c.name;
  }
}

}  // namespace
}  // namespace morvenix
