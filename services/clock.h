// SPDX-License-Identifier: MIT
// The calendar: one instant of the local clock as the programs see it, where
// readings come from, and the fixed-width texts formed from a reading. The
// host's clock is services/host/system_clock.h; tests set theirs
// (services/testing/fixed_clock.h).
#ifndef MORVENIX_SERVICES_CLOCK_H_
#define MORVENIX_SERVICES_CLOCK_H_

#include "services/text.h"

namespace morvenix {

// One instant of the local clock; fractions of a second are dropped.
struct ClockReading {
  int year = 1980;  // four digits
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int weekday = 2;  // 0 = Sunday to 6 = Saturday
  int hour = 0;     // 0 to 23
  int minute = 0;
  int second = 0;
};

// The weekday numbers of DosDate, in order: weekday, day, month, year.
struct DosDateNumbers {
  int weekday;
  int day;
  int month;
  int year;
};

// Where readings come from.
class Clock {
 public:
  virtual ~Clock() = default;
  // One instant, read now.
  virtual ClockReading ReadClock() = 0;
};

// A reading from a calendar date and time of the proleptic Gregorian
// calendar; the weekday is worked out. The date is taken as given, not
// checked.
ClockReading MakeReading(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0);

// "mm-dd-yyyy", 10 characters.
Text DateText(const ClockReading& r);
// "hh:mm:ss" on the 24-hour clock, 8 characters.
Text TimeText(const ClockReading& r);
DosDateNumbers DosDate(const ClockReading& r);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_CLOCK_H_
