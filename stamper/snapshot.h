// SPDX-License-Identifier: MIT
// The stamper's view of the clock: one reading taken at start-up, kept as
// ready-made texts and numbers, and the built-in month and day lists.
#ifndef MORVENIX_STAMPER_SNAPSHOT_H_
#define MORVENIX_STAMPER_SNAPSHOT_H_

#include "services/clock.h"
#include "services/text.h"

namespace morvenix {

struct ClockSnapshot {
  Text MonthDigits;      // "01" to "12"
  Text DayDigits;        // "01" to "31"
  Text YearDigits;       // "1992"
  Text ShortYearDigits;  // "92"
  Text HourDigits;       // "00" to "23"
  Text MinuteDigits;
  Text SecondDigits;
  Text DatePhrase;  // "Mar 05, 1992"
  Text TimePhrase;  // " 9:05 am", always 8 characters
  Text DayName;     // "Thursday"
  Integer WeekDay = 0;
  Integer DayNumber = 1;
  Integer MonthNumber = 1;
  Integer YearNumber = 1980;
};

// Fills every field from the one reading, so that all of them describe the
// same instant. DayName is empty for a weekday outside 0 to 6.
ClockSnapshot TakeSnapshot(const ClockReading& reading);

// Day of the year, 1 to 366, from the month, day and year numbers by the
// Gregorian calendar: a year divisible by 100 is a leap year only when it is
// divisible by 400 as well.
Integer DayOfYear(const ClockSnapshot& snapshot);

// Entry MonthNumber (1 to 12) of the month names, "January" to "December";
// the empty text for a month out of range.
Text MonthName(const ClockSnapshot& snapshot);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_SNAPSHOT_H_
