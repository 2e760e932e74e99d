// SPDX-License-Identifier: MIT
#include "services/windows/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "services/windows/console_text.h"

namespace morvenix {
namespace {

TEST(WideTextTest, Utf8AndUtf16BothWays) {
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
  // In a command tail, word by word among others that change.
  EXPECT_EQ(HostTailBytes("/REN \\\\?\\C:\\a.txt yymmdd logs\\b"),
            "/REN \\\\?\\C:\\a.txt yymmdd logs/b");
  EXPECT_EQ(HostTailBytes("\"\\\\?\\C:\\My Files\\a.txt\" b\\c"),
            "\"\\\\?\\C:\\My Files\\a.txt\" b/c");
}

TEST(ConsoleTextTest, PrintedTextShowsGlyphsButLineEndsAndTheBellAct) {
  EXPECT_EQ(PrintedGlyphs("\xC9\xCD\r\n\a\x01\t\x7F"),
            std::wstring(L"\u2554\u2550\r\n\a\u263A\u25CB\u2302"));
  EXPECT_EQ(CellGlyph(0), L' ');
  EXPECT_EQ(CellGlyph(255), L' ');
  EXPECT_EQ(CellGlyph('\x1B'), L'\u2190');  // never a raw escape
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
      shown += FileTextGlyphs(c.pieces[i], carry, i + 1 == c.pieces.size());
    }
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_TRUE(carry.empty()) << c.name;
  }
}

TEST(WideTextTest, SystemWordsWithoutTheFullStop) {
  Text words = SystemWords(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(words.empty());
  EXPECT_NE(words.back(), '.');
  EXPECT_NE(words.back(), '\n');
  EXPECT_EQ(words.find('\r'), Text::npos);
}

TEST(WideTextTest, CommandTailKeepsQuotesAfterTheProgramsName) {
  struct Case {
    const wchar_t* line;
    const wchar_t* tail;
  } cases[] = {
      {L"vor /FILE hh:mm", L"/FILE hh:mm"},
      {L"\"C:\\Program Files\\vor.exe\" /FILE \"a  b\" ", L"/FILE \"a  b\" "},
      {L"vor.exe  \t  x", L"x"},
      {L"vor", L""},
      {L"\"vor\"", L""},
      {L"vor \"", L"\""},
      // DOS ended the name at a "/" too.
      {L"vor/CLOCK", L"/CLOCK"},
      {L"vor.exe/FILE hh:mm", L"/FILE hh:mm"},
      {L"\"C:\\Tools\\vor.exe\"/CLOCK", L"/CLOCK"},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandTail(c.line), c.tail) << Narrow(c.line);
}

TEST(WideTextTest, ArgumentsSplitAsTheCRuntimeSplitsThem) {
  struct Case {
    const wchar_t* tail;
    std::vector<std::wstring> arguments;
  } cases[] = {
      {L"menu.txt out.txt", {L"menu.txt", L"out.txt"}},
      {L"  --dos\t menu.txt  ", {L"--dos", L"menu.txt"}},
      {L"\"My Documents\\menu.txt\" -", {L"My Documents\\menu.txt", L"-"}},
      {L"C:\\dir\\ a\\\\\"b c\"", {L"C:\\dir\\", L"a\\b c"}},
      {L"say\\\"hi\\\" x", {L"say\"hi\"", L"x"}},
      {L"\"\"", {L""}},
      {L"\"a\"\"b\"", {L"a\"b"}},
      {L"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitArguments(c.tail), c.arguments) << Narrow(c.tail);
}

}  // namespace
}  // namespace morvenix
