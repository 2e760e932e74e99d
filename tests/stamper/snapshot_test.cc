// SPDX-License-Identifier: MIT
#include "stamper/snapshot.h"

#include <gtest/gtest.h>

namespace morvenix {
namespace {

// Builds clock readings by hand, turns them into snapshots and compares the texts and numbers with
// fixed values, so no real clock is read. MonthName and DayOfYear are checked on snapshots too,
// since they work from the fields. The tables hold the edges: midnight, noon, leap days and
// century years.
TEST(SnapshotTest, FieldsOfOneReading) {
  // Month, day, hour, minute and second are all below ten, so a lost leading zero would show.
  // TimePhrase has a blank in that place.
  ClockSnapshot s = TakeSnapshot(MakeReading(1992, 3, 5, 9, 5, 7));
  EXPECT_EQ(s.MonthDigits, "03");
  EXPECT_EQ(s.DayDigits, "05");
  EXPECT_EQ(s.YearDigits, "1992");
  EXPECT_EQ(s.ShortYearDigits, "92");
  EXPECT_EQ(s.HourDigits, "09");
  EXPECT_EQ(s.MinuteDigits, "05");
  EXPECT_EQ(s.SecondDigits, "07");
  EXPECT_EQ(s.DatePhrase, "Mar 05, 1992");
  EXPECT_EQ(s.TimePhrase, " 9:05 am");
  EXPECT_EQ(s.DayName, "Thursday");
  EXPECT_EQ(s.WeekDay, 4);
  EXPECT_EQ(s.DayNumber, 5);
  EXPECT_EQ(s.MonthNumber, 3);
  EXPECT_EQ(s.YearNumber, 1992);
  EXPECT_EQ(MonthName(s), "March");
}

// Hours 0 and 12 both read 12, and 13 reads 1 with a blank before it.
TEST(SnapshotTest, TimePhraseIsAlwaysEightCharactersRightAligned) {
  struct Case {
    int hour, minute;
    const char* phrase;
  } const cases[] = {
      {0, 30, "12:30 am"},  {9, 5, " 9:05 am"},   {10, 0, "10:00 am"},
      {12, 30, "12:30 pm"}, {13, 30, " 1:30 pm"}, {23, 59, "11:59 pm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TakeSnapshot(MakeReading(1992, 3, 5, c.hour, c.minute)).TimePhrase, c.phrase)
        << c.hour << ":" << c.minute;
  }
}

TEST(SnapshotTest, YearTwoThousand) {
  ClockSnapshot s = TakeSnapshot(MakeReading(2000, 1, 1));
  EXPECT_EQ(s.ShortYearDigits, "00");
  EXPECT_EQ(s.YearDigits, "2000");
  EXPECT_EQ(s.DayName, "Saturday");
}

TEST(SnapshotTest, DayAndMonthNamesAtTheEndsOfTheLists) {
  EXPECT_EQ(TakeSnapshot(MakeReading(1992, 3, 1)).DayName, "Sunday");
  EXPECT_EQ(TakeSnapshot(MakeReading(1992, 3, 7)).DayName, "Saturday");
  EXPECT_EQ(MonthName(TakeSnapshot(MakeReading(1992, 1, 1))), "January");
  EXPECT_EQ(MonthName(TakeSnapshot(MakeReading(1992, 12, 1))), "December");
  ClockSnapshot out_of_range;
  // One past December: the answer is an empty text, not a read beyond the list.
  out_of_range.MonthNumber = 13;
  EXPECT_EQ(MonthName(out_of_range), "");
}

// A century year is a leap year only when 400 divides it. 5 March 1992 is 31 + 29 + 5 = 65.
TEST(SnapshotTest, DayOfYearByTheGregorianCalendar) {
  struct Case {
    const char* name;
    int year, month, day;
    Integer expected;
  } const cases[] = {
      {"1 January", 1992, 1, 1, 1},
      {"5 February", 1992, 2, 5, 36},
      {"29 February of a leap year", 1992, 2, 29, 60},
      {"1 March of a leap year", 1992, 3, 1, 61},
      {"5 March of a leap year", 1992, 3, 5, 65},
      {"31 December of a leap year", 1992, 12, 31, 366},
      {"1 March of a common year", 1993, 3, 1, 60},
      {"31 December of a common year", 1993, 12, 31, 365},
      {"2000 is a leap year", 2000, 3, 1, 61},
      {"1900 is not", 1900, 3, 1, 60},
      {"2100 is not", 2100, 3, 1, 60},
      {"2100 ends on day 365", 2100, 12, 31, 365},
      {"2400 is a leap year", 2400, 12, 31, 366},
  };
  for (const Case& c : cases) {
    ClockSnapshot s = TakeSnapshot(MakeReading(c.year, c.month, c.day));
    EXPECT_EQ(DayOfYear(s), c.expected) << c.name;
    // The same snapshot again, to show that the first call changed nothing the result depends on.
    EXPECT_EQ(DayOfYear(s), c.expected) << c.name << " (second call)";
  }
}

}  // namespace
}  // namespace morvenix
