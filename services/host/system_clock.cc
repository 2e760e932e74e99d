// SPDX-License-Identifier: MIT
#include "services/host/system_clock.h"

#include <time.h>

namespace morvenix {
namespace {

// Splits the current time into local calendar fields afresh on each call, keeping no state.
class SystemClock : public Clock {
 public:
  ClockReading ReadClock() override {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 100 and 0 become 2000 and 1.
    return ClockReading{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
  }
};

}  // namespace

std::unique_ptr<Clock> NewSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace morvenix
