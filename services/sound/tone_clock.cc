// SPDX-License-Identifier: MIT
#include "services/sound/tone_clock.h"

#include <errno.h>
#include <time.h>

#include "services/tone.h"

namespace morvenix {
namespace {

ToneClock::Time After(ToneClock::Time origin, std::int64_t units) {
  // Converting the whole count since the origin, rounded to the nearest nanosecond, keeps rounding
  // errors from adding up note by note.
  auto nanoseconds =
      static_cast<std::int64_t>(static_cast<double>(units) * kToneUnitSeconds * 1e9 + 0.5);
  return origin + std::chrono::nanoseconds(nanoseconds);
}

}  // namespace

ToneClock::Time ToneClock::Deadline(int units) {
  Time now = std::chrono::steady_clock::now();
  // With 10 ms of slack, a wait begun 4 ms after the last deadline is chained and ends 4 ms
  // sooner; one begun 15 ms after starts a new origin.
  if (units_since_origin_ == 0 || now > After(origin_, units_since_origin_) + kChainSlack) {
    origin_ = now;
    units_since_origin_ = 0;
  }
  if (units > 0) units_since_origin_ += units;
  return After(origin_, units_since_origin_);
}

void ToneClock::SleepUntil(Time deadline) {
  // steady_clock is CLOCK_MONOTONIC, so its count since the epoch is the
  // absolute time clock_nanosleep expects.
  auto since_epoch =
      std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  timespec at{};
  at.tv_sec = static_cast<time_t>(since_epoch / 1000000000);
  at.tv_nsec = static_cast<long>(since_epoch % 1000000000);
  // The time is absolute, so retrying after a signal reuses it unchanged without lengthening the
  // wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

}  // namespace morvenix
