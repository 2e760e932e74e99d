// SPDX-License-Identifier: MIT
#include "services/testing/fixed_clock.h"

#include <ctime>

namespace morvenix {

// Hands out the stored reading and, when ticking, moves the stored one on a second afterwards, so
// the first call returns exactly what was set. Seconds carry into minutes and hours, and past
// 23:59:59 the calendar date advances too.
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
          // One past the month's end is expected here: 31 January becomes day 32, which the
          // library call rewrites as 1 February.
          t.tm_mday = n.day + 1;
          t.tm_hour = 12;
          // Normalises the day past the month's end.
#ifdef _WIN32
          _mkgmtime(&t);
#else
          timegm(&t);
#endif
          n = MakeReading(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        }
      }
    }
  }
  return r;
}

}  // namespace morvenix
