// SPDX-License-Identifier: MIT
#include "services/sound/tone_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "services/tone.h"

namespace morvenix {
namespace {

using std::chrono::steady_clock;

TEST(ToneClockTest, ChainsWaitsThatFollowEachOther) {
  ToneClock clock;
  ToneClock::Time first = clock.Deadline(51);
  ToneClock::Time second = clock.Deadline(51);
  ToneClock::Time third = clock.Deadline(0);
  // 102 units from the same origin: no rounding or wake-up lateness between.
  auto expected = std::chrono::nanoseconds(std::llround(51 * kToneUnitSeconds * 1e9));
  EXPECT_NEAR(static_cast<double>((second - first).count()), static_cast<double>(expected.count()),
              1.0);
  EXPECT_EQ(third, second);
}

TEST(ToneClockTest, StartsAgainFromNowAfterAPause) {
  ToneClock clock;
  clock.Deadline(1);
  ToneClock::SleepUntil(steady_clock::now() + ToneClock::kChainSlack +
                        std::chrono::milliseconds(20));
  auto before = steady_clock::now();
  ToneClock::Time deadline = clock.Deadline(10);
  // Counted from now, not from the end of the long-past first wait.
  EXPECT_GE(deadline - before, std::chrono::duration<double>(10 * kToneUnitSeconds));
}

TEST(ToneClockTest, SleepsUntilTheDeadline) {
  auto deadline = steady_clock::now() + std::chrono::milliseconds(15);
  ToneClock::SleepUntil(deadline);
  EXPECT_GE(steady_clock::now(), deadline);
  ToneClock::SleepUntil(deadline - std::chrono::seconds(1));  // past: returns at once
}

}  // namespace
}  // namespace morvenix
