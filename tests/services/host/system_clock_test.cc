// SPDX-License-Identifier: MIT
#include "services/host/system_clock.h"

#include <gtest/gtest.h>

namespace morvenix {
namespace {

// The weekday is recomputed from the same reading's date, so the check holds on whatever day it
// runs.
TEST(SystemClockTest, GivesAPlausibleReading) {
  ClockReading r = NewSystemClock()->ReadClock();
  EXPECT_GE(r.year, 2000);
  EXPECT_GE(r.month, 1);
  EXPECT_LE(r.month, 12);
  EXPECT_EQ(r.weekday, MakeReading(r.year, r.month, r.day).weekday);
}

}  // namespace
}  // namespace morvenix
