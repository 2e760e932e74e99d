// SPDX-License-Identifier: MIT
#include "services/clock.h"

#include <gtest/gtest.h>

#include "services/testing/fixed_clock.h"

namespace morvenix {
namespace {

// Checks that one clock reading gives the right date text, time text and DOS date numbers, and
// that two readings in turn can fall in different years. The date text puts the month first, and
// weekdays count from 0 for Sunday, so a Thursday is 4.
TEST(ClockTextTest, DateTimeAndDosDateOfOneReading) {
  struct Case {
    const char* name;
    ClockReading reading;
    const char* date;
    const char* time;
    int weekday;
  } cases[] = {
      {"5 March 1992, a Thursday", MakeReading(1992, 3, 5, 9, 5, 7), "03-05-1992", "09:05:07", 4},
      {"1 January 2000, a Saturday", MakeReading(2000, 1, 1), "01-01-2000", "00:00:00", 6},
      {"last second of 1991", MakeReading(1991, 12, 31, 23, 59, 59), "12-31-1991", "23:59:59", 2},
      {"a Sunday", MakeReading(2026, 12, 20, 12, 0, 0), "12-20-2026", "12:00:00", 0},
      {"29 February 2000", MakeReading(2000, 2, 29), "02-29-2000", "00:00:00", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateText(c.reading), c.date) << c.name;
    EXPECT_EQ(TimeText(c.reading), c.time) << c.name;
    DosDateNumbers d = DosDate(c.reading);
    EXPECT_EQ(d.weekday, c.weekday) << c.name;
    EXPECT_EQ(d.day, c.reading.day) << c.name;
    EXPECT_EQ(d.month, c.reading.month) << c.name;
    EXPECT_EQ(d.year, c.reading.year) << c.name;
  }
}

TEST(ClockTextTest, SeparateReadingsASecondApartCrossTheYear) {
  FixedClock clock(MakeReading(1991, 12, 31, 23, 59, 59), /*ticking=*/true);
  EXPECT_EQ(DateText(clock.ReadClock()), "12-31-1991");
  // The reading is kept so that date, time and weekday are all checked for one moment. Each call
  // to this ticking clock would give a later one.
  ClockReading next = clock.ReadClock();
  EXPECT_EQ(DateText(next), "01-01-1992");
  EXPECT_EQ(TimeText(next), "00:00:00");
  EXPECT_EQ(next.weekday, 3);
}

}  // namespace
}  // namespace morvenix
