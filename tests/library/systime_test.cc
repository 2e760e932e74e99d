// SPDX-License-Identifier: MIT
#include "library/systime.h"

#include <gtest/gtest.h>

#include "services/testing/fixed_clock.h"

namespace morvenix {
namespace {

// Hour 0 shows as 12 am and 12 as 12 pm, while 13 becomes 13 - 12 = 1 pm. Seconds are dropped, not
// rounded, so 00:59:59 stays at 12:59.
TEST(SysTimeTest, TwelveHourPhraseOfTheTimeText) {
  struct Case {
    const char* time_text;
    const char* phrase;
  } const cases[] = {
      {"00:00:00", "12:00 am"},                           // midnight shows as 12
      {"00:59:59", "12:59 am"}, {"01:05:00", "1:05 am"},  // 7 characters, no leading zero or blank
      {"09:05:07", "9:05 am"},  {"10:00:00", "10:00 am"}, {"11:59:59", "11:59 am"},
      {"12:00:00", "12:00 pm"},  // noon
      {"12:59:59", "12:59 pm"}, {"13:00:00", "1:00 pm"},  {"21:05:00", "9:05 pm"},
      {"22:30:00", "10:30 pm"}, {"23:59:59", "11:59 pm"},
  };
  for (const Case& c : cases) EXPECT_EQ(SysTimePhrase(c.time_text), c.phrase) << c.time_text;
}

// The clock starts one second before noon, so taking the hour and the am or pm from separate
// readings could give a mixed phrase.
TEST(SysTimeTest, ReadsTheClockOnce) {
  FixedClock clock(MakeReading(1992, 3, 5, 11, 59, 59), /*ticking=*/true);
  EXPECT_EQ(SysTime(clock), "11:59 am");
  EXPECT_EQ(SysTime(clock), "12:00 pm");
}

}  // namespace
}  // namespace morvenix
