// SPDX-License-Identifier: MIT
#include "services/terminal/terminal_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

// Builds compiled terminfo entries byte by byte and checks what is read from them: the colour
// count, and from it whether a terminal counts as monochrome or colourless. Entry lays out header,
// names, booleans and numbers through PutNumber, which writes the lowest byte first, so -1 becomes
// FF FF. The entries go straight to the parser or into files in a temporary directory for the
// lookups. Directories and environment values are passed as arguments, so only the test of the
// system's own entries depends on the machine.
void PutNumber(std::string& out, long value, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A compiled entry with `numbers` numeric capabilities, "colors" (index 13)
// set to `colours`, in the legacy (2-byte) or extended-number (4-byte) form.
std::string Entry(int number_size, std::string names, int booleans, int numbers, long colours) {
  std::string entry;
  PutNumber(entry, number_size == 2 ? 0432 : 01036, 2);
  // The NUL counts in the size written next, so it has to be added first: "ansi|test" gives 10,
  // not 9.
  names += '\0';
  PutNumber(entry, static_cast<long>(names.size()), 2);
  PutNumber(entry, booleans, 2);
  PutNumber(entry, numbers, 2);
  PutNumber(entry, 0, 2);  // strings
  PutNumber(entry, 0, 2);  // string table
  entry += names;
  entry += std::string(static_cast<std::size_t>(booleans), '\1');
  // Numbers start at an even offset. The header is 12 bytes, so "ansi|tests" with its NUL and two
  // booleans ends at 25 and needs one more byte; "ansi|test" ends at 24 and needs none.
  if (entry.size() % 2 != 0) entry += '\0';
  for (int i = 0; i < numbers; ++i) PutNumber(entry, i == 13 ? colours : 80, number_size);
  return entry;
}

TEST(TerminalInfoTest, ReadsTheColourCountOfBothFormats) {
  struct Case {
    const char* name;
    std::string entry;
    // No value means that the bytes cannot be read as an entry, while -1 means a readable entry
    // without a colour count. In the case cut to 30 bytes the numbers begin at 24, so the colours
    // at 50 are gone.
    std::optional<int> colours;
  } cases[] = {
      {"legacy, 8 colours", Entry(2, "ansi|test", 2, 15, 8), 8},
      {"legacy, odd names and booleans are padded", Entry(2, "ansi|tests", 2, 15, 16), 16},
      {"extended numbers, 256 colours", Entry(4, "x256|test", 3, 16, 256), 256},
      {"extended numbers, 24-bit count", Entry(4, "direct|test", 3, 16, 0x1000000), 0x1000000},
      {"absent colours", Entry(2, "mono|test", 2, 15, -1), -1},
      {"cancelled colours", Entry(2, "mono|test", 2, 15, -2), -1},
      {"too few numbers for colours", Entry(2, "vt|test", 2, 5, 0), -1},
      {"bad magic", "\x01\x02" + Entry(2, "x|y", 0, 15, 8).substr(2), std::nullopt},
      {"cut short", Entry(2, "ansi|test", 2, 15, 8).substr(0, 30), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTerminfoColours(c.entry), c.colours) << c.name;
}

TEST(TerminalInfoTest, SearchesTheDirectoriesInOrder) {
  // The empty item between the two colons stands for the three system directories, which are then
  // not added again after /b.
  std::vector<std::string> dirs = TerminfoDirectories("/t", "/home/u", "/a::/b");
  std::vector<std::string> expected = {
      "/t", "/home/u/.terminfo", "/a", "/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
      "/b"};
  EXPECT_EQ(dirs, expected);
  std::vector<std::string> plain = TerminfoDirectories(nullptr, nullptr, nullptr);
  EXPECT_EQ(plain,
            (std::vector<std::string>{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}));
}

TEST(TerminalInfoTest, DecidesMonochromeFromTheEntry) {
  tests::TempDir dir;
  std::filesystem::create_directories(dir.File("a"));
  // 6d is the code of 'm' in hexadecimal: an entry may lie under its first letter or under that
  // letter's code, and mono is found only here.
  std::filesystem::create_directories(dir.File("6d"));
  dir.Write("a/ansi8", Entry(2, "ansi8|test", 2, 15, 8));
  dir.Write("a/ansi2", Entry(4, "ansi2|test", 2, 15, 2));
  dir.Write("6d/mono", Entry(2, "mono|test", 2, 15, -1));
  dir.Write("a/broken", "not an entry");
  // The first directory does not exist, so each entry found shows that the search goes on past it.
  std::vector<std::string> dirs = {dir.File("missing"), dir.path()};
  struct Case {
    const char* term;
    bool monochrome;
  } cases[] = {
      {nullptr, true}, {"", true},        {"dumb", true},    {"ansi8", false},      {"ansi2", true},
      {"mono", true},  {"nosuch", false}, {"broken", false}, {"../a/ansi2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonochromeTerminal(c.term, dirs), c.monochrome) << (c.term ? c.term : "(unset)");
  }
  // Only an entry without any colours gets no colour sequences; a few
  // colours, or no entry to tell, still get them.
  struct Colourless {
    const char* term;
    bool colourless;
  } colourless[] = {
      {nullptr, true}, {"mono", true}, {"ansi2", false}, {"ansi8", false}, {"nosuch", false},
  };
  for (const Colourless& c : colourless) {
    EXPECT_EQ(ColourlessTerminal(c.term, dirs), c.colourless) << (c.term ? c.term : "(unset)");
  }
}

TEST(TerminalInfoTest, ReadsTheSystemEntries) {
  std::vector<std::string> dirs = TerminfoDirectories(nullptr, nullptr, nullptr);
  if (!TerminfoColours("xterm-256color", dirs)) GTEST_SKIP() << "no terminfo entries installed";
  EXPECT_EQ(TerminfoColours("xterm-256color", dirs), 256);
  EXPECT_FALSE(MonochromeTerminal("xterm-256color", dirs));
  // The optional is tested for holding a value, not for its number: an entry without colours gives
  // -1 and still gets in here.
  if (TerminfoColours("xterm-mono", dirs)) {
    EXPECT_TRUE(MonochromeTerminal("xterm-mono", dirs));
  }
  if (TerminfoColours("vt100", dirs)) {
    EXPECT_TRUE(ColourlessTerminal("vt100", dirs));
  }
  if (TerminfoColours("linux", dirs)) {
    EXPECT_EQ(TerminfoColours("linux", dirs), 8);
  }
}

TEST(TerminalInfoTest, ReadsTheEnvironment) {
  EXPECT_TRUE(TrueColourTerminal("truecolor"));
  EXPECT_TRUE(TrueColourTerminal("24bit"));
  EXPECT_FALSE(TrueColourTerminal("yes"));
  EXPECT_FALSE(TrueColourTerminal(nullptr));

  // The first of the three that is set and not empty decides: "C" in LC_ALL hides a UTF-8 LANG,
  // while an empty LC_ALL passes on to LC_CTYPE.
  struct Case {
    const char* name;
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {"C.UTF-8 in LANG", nullptr, nullptr, "C.UTF-8", true},
      {"lower-case utf8", nullptr, nullptr, "en_US.utf8", true},
      {"with a modifier", nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {"LC_ALL wins", "C", nullptr, "en_US.UTF-8", false},
      {"LC_CTYPE before LANG", "", "en_GB.UTF-8", "C", true},
      {"Latin-1", nullptr, nullptr, "de_DE.ISO-8859-1", false},
      {"nothing set", nullptr, nullptr, nullptr, false},
      {"POSIX", "POSIX", nullptr, nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Locale(c.lc_all, c.lc_ctype, c.lang), c.utf8) << c.name;
}

}  // namespace
}  // namespace morvenix
