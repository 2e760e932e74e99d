// SPDX-License-Identifier: MIT
#include "library/notice.h"

#include <gtest/gtest.h>

#include <string>

#include "services/maker.h"
#include "services/testing/memory_console.h"

namespace morvenix {
namespace {

// "08·05·91" with code page 437's middle dot.
const std::string kDate = std::string("08") + '\xFA' + "05" + '\xFA' + "91";
// A three-letter name leaves room before the version column, so every tab stop in the banner pads
// as intended.
const ProgramIdentity kConverter{"PEX", "1.0d", kDate, "1991"};

// The fixed wording comes from the maker constants, so these tests pin the layout and not the text
// itself.
std::string Lead() { return std::string(maker::kNoticeLeadIn); }
std::string Close() { return std::string(maker::kNoticeClose); }
std::string ContactLines() { return " " + std::string(maker::kContactLine) + "\r\n\r\n"; }

// The name sits in columns 2 to 4 after one blank, and six blanks lead up to the version at 11.
// The year at 39 also fixes the lead-in's length, 15 characters from column 24.
TEST(NoticeTest, ConverterBannerColumnByColumn) {
  MemoryConsole console;
  Notice(console, kConverter);
  std::string first = " PEX      1.0d " + kDate + Lead() + "1991" + Close();
  // Asserted first, because substr throws when its start lies past the end of the string.
  ASSERT_EQ(first.size(), 79u);
  EXPECT_EQ(first.substr(10, 4), "1.0d");  // columns 11 to 14
  EXPECT_EQ(first.substr(15, 8), kDate);   // 16 to 23
  EXPECT_EQ(first.substr(38, 4), "1991");  // 39 to 42
  EXPECT_EQ(console.output(), first + "\r\n" + ContactLines());
  EXPECT_EQ(console.OutputColumn(), 0);
}

struct LayoutCase {
  const char* name;
  ProgramIdentity identity;
  std::string first_line;
};

// Tab stops already reached write nothing; those still ahead pad as usual.
TEST(NoticeTest, TabStopsAlreadyPassed) {
  // A blank and nine letters fill ten columns, so the version starts at 11 with no padding; "1.0"
  // then needs two blanks to reach 16, and "DATE" four to reach 24. An empty year still takes four
  // blanks, as the closing text has a stop of its own.
  const LayoutCase cases[] = {
      {"name of nine fills up to the version",
       {"ABCDEFGHI", "1.0", "DATE", "1991"},
       " ABCDEFGHI1.0  DATE    " + Lead() + "1991" + Close()},
      {"long name pushes every field",
       {"A-VERY-LONG-NAME", "2.00", "12-31-99", "1999"},
       " A-VERY-LONG-NAME2.0012-31-99" + Lead() + "1999" + Close()},
      {"empty identity pads to every stop",
       {"", "", "", ""},
       std::string(23, ' ') + Lead() + "    " + Close()},
  };
  for (const LayoutCase& c : cases) {
    MemoryConsole console;
    Notice(console, c.identity);
    EXPECT_EQ(console.output(), c.first_line + "\r\n" + ContactLines()) << c.name;
  }
}

// The first notice ends at column 0, so the second one's tab stops count from the same place and
// pad alike.
TEST(NoticeTest, TwiceWritesTheSameLinesTwice) {
  MemoryConsole once;
  Notice(once, kConverter);
  MemoryConsole twice;
  Notice(twice, kConverter);
  Notice(twice, kConverter);
  EXPECT_EQ(twice.output(), once.output() + once.output());
}

}  // namespace
}  // namespace morvenix
