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

// Fills every field from the one reading.
ClockSnapshot TakeSnapshot(const ClockReading& reading);

// Day of the year, 1 to 366, by the Gregorian calendar.
Integer DayOfYear(const ClockSnapshot& snapshot);

// Entry `month` (1 to 12) of the month names: "January" to "December".
Text MonthName(const ClockSnapshot& snapshot);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_SNAPSHOT_H_
