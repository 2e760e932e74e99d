// SPDX-License-Identifier: MIT
#include "services/clock.h"

namespace morvenix {
namespace {

// Two digits with a leading zero; values outside 0 to 99 keep their digits.
Text TwoDigits(int v) {
  Text t = NumText(v);
  return t.size() < 2 ? "0" + t : t;
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar.
long DayNumber(int year, int month, int day) {
  if (month <= 2) {
    --year;
    month += 12;
  }
  return 365L * year + year / 4 - year / 100 + year / 400 + (153L * (month - 3) + 2) / 5 + day;
}

}  // namespace

ClockReading MakeReading(int year, int month, int day, int hour, int minute, int second) {
  // 1 March of year 0 was a Wednesday.
  int weekday = static_cast<int>((DayNumber(year, month, day) + 2) % 7);
  return ClockReading{year, month, day, weekday, hour, minute, second};
}

Text DateText(const ClockReading& r) {
  Text year = NumText(r.year);
  while (year.size() < 4) year = "0" + year;
  return TwoDigits(r.month) + "-" + TwoDigits(r.day) + "-" + year;
}

Text TimeText(const ClockReading& r) {
  return TwoDigits(r.hour) + ":" + TwoDigits(r.minute) + ":" + TwoDigits(r.second);
}

DosDateNumbers DosDate(const ClockReading& r) { return {r.weekday, r.day, r.month, r.year}; }

}  // namespace morvenix
