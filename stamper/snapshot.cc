// SPDX-License-Identifier: MIT
#include "stamper/snapshot.h"

#include <array>
#include <string_view>

#include "library/sysdate.h"
#include "library/systime.h"

namespace morvenix {
namespace {

// The built-in lists. February always has 28 days here; DayOfYear adds the
// leap day.
constexpr std::array<Integer, 12> kDaysInMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// Indexed directly by the weekday number, so Sunday must stay at entry 0.
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

ClockSnapshot TakeSnapshot(const ClockReading& reading) {
  Text date = DateText(reading);
  Text time = TimeText(reading);
  DosDateNumbers numbers = DosDate(reading);

  ClockSnapshot s;
  // Positions count from 1 and step over one separator character: for 5 March 1992 the month "03"
  // starts at 1, the day "05" at 4, and the year is the last four characters. The time is cut the
  // same way.
  s.MonthDigits = LeftOf(date, 2);
  s.DayDigits = MidOf(date, 4, 2);
  s.YearDigits = RightOf(date, 4);
  s.ShortYearDigits = RightOf(date, 2);
  s.HourDigits = LeftOf(time, 2);
  s.MinuteDigits = MidOf(time, 4, 2);
  s.SecondDigits = RightOf(time, 2);
  s.DatePhrase = SysDatePhrase(date);
  s.TimePhrase = SysTimePhrase(time);
  // An hour of one digit gives seven characters, such as "9:05 am"; the blank in front keeps the
  // width at 8.
  if (s.TimePhrase.size() == 7) s.TimePhrase.insert(0, 1, ' ');
  s.WeekDay = static_cast<Integer>(numbers.weekday);
  s.DayNumber = static_cast<Integer>(numbers.day);
  s.MonthNumber = static_cast<Integer>(numbers.month);
  s.YearNumber = static_cast<Integer>(numbers.year);
  // Tested before the cast, which would turn a negative weekday into a huge index.
  if (s.WeekDay >= 0 && s.WeekDay < static_cast<Integer>(kDayNames.size())) {
    s.DayName = Text(kDayNames[static_cast<std::size_t>(s.WeekDay)]);
  }
  return s;
}

Integer DayOfYear(const ClockSnapshot& snapshot) {
  int month = snapshot.MonthNumber;
  int day = snapshot.DayNumber;
  // Adds the full months before this one: 5 March gives 5 + 31 + 28 = 64, and the leap day below
  // makes it 65 in 1992. The bound of 12 keeps the index inside the table when the month number is
  // too high.
  for (int m = 1; m < month && m <= 12; ++m) day += kDaysInMonth[static_cast<std::size_t>(m - 1)];
  // The Gregorian rule: 1900 and 2100 have no 29 February, 2000 has.
  if (month >= 3 && IsLeapYear(snapshot.YearNumber)) ++day;
  return static_cast<Integer>(day);
}

Text MonthName(const ClockSnapshot& snapshot) {
  int month = snapshot.MonthNumber;
  if (month < 1 || month > 12) return Text();
  return Text(kMonthNames[static_cast<std::size_t>(month - 1)]);
}

}  // namespace morvenix
