// SPDX-License-Identifier: MIT
#include "services/windows/windows_clock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

namespace morvenix {
namespace {

TEST(WindowsClockTest, InstantsOfTheTestHook) {
  std::optional<ClockReading> r = ParseInstant("1992-03-05 14:07:09");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->year, 1992);
  EXPECT_EQ(r->month, 3);
  EXPECT_EQ(r->day, 5);
  // Weekdays count from Sunday as 0.
  EXPECT_EQ(r->weekday, 4);  // a Thursday
  EXPECT_EQ(r->hour, 14);
  EXPECT_EQ(r->minute, 7);
  EXPECT_EQ(r->second, 9);
  // The form is strict: every field has its full width, nothing may follow, and month 13 or hour
  // 24 is refused.
  for (const char* wrong : {"", "1992-03-05", "1992-03-05 14:07:9", "1992-13-05 14:07:09",
                            "1992-03-05 24:00:00", "1992/03/05 14:07:09", "1992-03-05 14:07:09 "}) {
    EXPECT_FALSE(ParseInstant(wrong)) << wrong;
  }
}

TEST(WindowsClockTest, ReadsTheLocalTime) {
  // An empty value removes the variable, so the clock reads the real time.
  _putenv("MORVENIX_TEST_CLOCK=");
  auto clock = NewWindowsClock();
  SYSTEMTIME before{};
  GetLocalTime(&before);
  ClockReading r = clock->ReadClock();
  // The same day and minute unless the minute turned in between.
  EXPECT_EQ(r.year, before.wYear);
  EXPECT_EQ(r.month, before.wMonth);
  EXPECT_EQ(r.weekday, before.wDayOfWeek);
  EXPECT_EQ(r.weekday, MakeReading(r.year, r.month, r.day).weekday);
  // Compared as minutes of the day, so that a turn of the hour counts as one minute: 13:59 to
  // 14:00 is 840 - 839.
  EXPECT_LE((r.hour * 60 + r.minute) - (before.wHour * 60 + before.wMinute), 1);
}

TEST(WindowsClockTest, TheTestBuildTakesTheFakedInstant) {
  // A leap day in a century year, which exists because 2000 is divisible by 400; it was a Tuesday.
  _putenv("MORVENIX_TEST_CLOCK=2000-02-29 00:00:00");
  ClockReading r = NewWindowsClock()->ReadClock();
  // Removed before the checks, so that later tests do not inherit the faked time.
  _putenv("MORVENIX_TEST_CLOCK=");
  EXPECT_EQ(r.year, 2000);
  EXPECT_EQ(r.month, 2);
  EXPECT_EQ(r.day, 29);
  EXPECT_EQ(r.weekday, 2);
}

}  // namespace
}  // namespace morvenix
