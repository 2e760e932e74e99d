// SPDX-License-Identifier: MIT
#include "library/sysdate.h"

#include <gtest/gtest.h>

#include "services/testing/fixed_clock.h"

namespace morvenix {
namespace {

// The rows cover all twelve months. The phrase is always 12 characters here: three for the month,
// a blank, two for the day, a comma and blank, and four for the year.
TEST(SysDateTest, PhraseOfTheDateText) {
  struct Case {
    const char* date_text;
    const char* phrase;
  } const cases[] = {
      {"03-05-1992", "Mar 05, 1992"},  // the day keeps its leading zero
      {"01-01-2000", "Jan 01, 2000"}, {"12-31-1992", "Dec 31, 1992"},
      {"02-29-2024", "Feb 29, 2024"}, {"04-10-1980", "Apr 10, 1980"},
      {"05-10-1980", "May 10, 1980"}, {"06-10-1980", "Jun 10, 1980"},
      {"07-10-1980", "Jul 10, 1980"}, {"08-10-1980", "Aug 10, 1980"},
      {"09-10-1980", "Sep 10, 1980"}, {"10-10-1980", "Oct 10, 1980"},
      {"11-10-1980", "Nov 10, 1980"},
  };
  for (const Case& c : cases) {
    Text phrase = SysDatePhrase(c.date_text);
    EXPECT_EQ(phrase, c.phrase) << c.date_text;
    EXPECT_EQ(phrase.size(), 12u) << c.date_text;
  }
}

// Months 0 and 13 lie just outside the range on either side. The abbreviation comes out empty
// while the rest keeps its form, leading blank included.
TEST(SysDateTest, MonthOutOfRangeGivesNoAbbreviation) {
  EXPECT_EQ(SysDatePhrase("00-05-1992"), " 05, 1992");
  EXPECT_EQ(SysDatePhrase("13-05-1992"), " 05, 1992");
}

// The ticking clock moves past midnight between readings, so taking month and year from separate
// readings would mix 1991 with 1992.
TEST(SysDateTest, ReadsTheClockOnce) {
  FixedClock clock(MakeReading(1991, 12, 31, 23, 59, 59), /*ticking=*/true);
  EXPECT_EQ(SysDate(clock), "Dec 31, 1991");
  EXPECT_EQ(SysDate(clock), "Jan 01, 1992");
}

}  // namespace
}  // namespace morvenix
