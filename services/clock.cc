#include "services/clock.h"

#include <ctime>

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

class SystemClock : public Clock {
 public:
  ClockReading ReadClock() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ClockReading{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
  }
};

}  // namespace

std::unique_ptr<Clock> NewSystemClock() { return std::make_unique<SystemClock>(); }

ClockReading MakeReading(int year, int month, int day, int hour, int minute, int second) {
  // 1 March of year 0 was a Wednesday.
  int weekday = static_cast<int>((DayNumber(year, month, day) + 2) % 7);
  return ClockReading{year, month, day, weekday, hour, minute, second};
}

ClockReading FixedClock::ReadClock() {
  ClockReading r = reading_;
  if (ticking_) {
    ClockReading& n = reading_;
    if (++n.second == 60) {
      n.second = 0;
      if (++n.minute == 60) {
        n.minute = 0;
        if (++n.hour == 24) {
          n.hour = 0;
          std::tm t{};
          t.tm_year = n.year - 1900;
          t.tm_mon = n.month - 1;
          t.tm_mday = n.day + 1;
          t.tm_hour = 12;
          timegm(&t);
          n = MakeReading(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        }
      }
    }
  }
  return r;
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
