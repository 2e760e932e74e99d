// SPDX-License-Identifier: MIT
// A clock that a test sets.
#ifndef MORVENIX_SERVICES_TESTING_FIXED_CLOCK_H_
#define MORVENIX_SERVICES_TESTING_FIXED_CLOCK_H_

#include "services/clock.h"
#include "services/testing/test_only.h"

namespace morvenix {

// Gives the reading it was set to, optionally moving on one second after
// every reading (over midnight into the next calendar day).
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

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TESTING_FIXED_CLOCK_H_
