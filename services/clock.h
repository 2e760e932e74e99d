// The system clock, read as one instant of local time, and the fixed-width
// texts formed from a reading.
#ifndef MORVENIX_SERVICES_CLOCK_H_
#define MORVENIX_SERVICES_CLOCK_H_

#include <memory>

#include "services/text.h"

namespace morvenix {

// One instant of the local clock; fractions of a second are dropped.
struct ClockReading {
  int year = 1980;    // four digits
  int month = 1;      // 1 to 12
  int day = 1;        // 1 to 31
  int weekday = 2;    // 0 = Sunday to 6 = Saturday
  int hour = 0;       // 0 to 23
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

// Where readings come from: the host clock, or one a test sets.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading ReadClock() = 0;
};

// The local time of the host, as the TZ setting and any clock-faking preload
// see it.
std::unique_ptr<Clock> NewSystemClock();

// A clock that gives the reading it was set to, optionally moving on one
// second after every reading.
class FixedClock : public Clock {
 public:
  explicit FixedClock(ClockReading reading, bool ticking = false)
      : reading_(reading), ticking_(ticking) {}
  void Set(ClockReading reading) { reading_ = reading; }
  ClockReading ReadClock() override;

 private:
  ClockReading reading_;
  bool ticking_;
};

// A reading from a calendar date and time; the weekday is worked out.
ClockReading MakeReading(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0);

// "mm-dd-yyyy", 10 characters.
Text DateText(const ClockReading& r);
// "hh:mm:ss" on the 24-hour clock, 8 characters.
Text TimeText(const ClockReading& r);
DosDateNumbers DosDate(const ClockReading& r);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_CLOCK_H_
