/*
 * Checks that tone requests reach a device in order and that waits keep exact time. DeviceTone
 * calls its factory at the first tone it can sound, then passes starts, waits and stops to the
 * device, here a log of strings. A factory that returns null is not called again, and waits still
 * last their time. The ToneClock tests cover the deadlines: waits in a row count on from the
 * previous end, while one after a long pause counts from now.
 */
#include "services/tone_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "services/tone_clock.h"

namespace morvenix {
namespace {

using std::chrono::steady_clock;

// Keeps what the device was asked, in order.
class DeviceLog : public ToneDevice {
 public:
  explicit DeviceLog(std::vector<std::string>& log) : log_(log) {}
  void Start(int hertz) override { log_.push_back("start " + std::to_string(hertz)); }
  void Stop() override { log_.push_back("stop"); }
  void Feed(int units, ToneClock::Time deadline) override {
    log_.push_back("feed " + std::to_string(units));
    deadlines.push_back(deadline);
  }
  std::vector<ToneClock::Time> deadlines;

 private:
  // Belongs to the test, because the device itself is owned by DeviceTone and cannot be reached
  // from outside.
  std::vector<std::string>& log_;
};

TEST(DeviceToneTest, OpensTheDeviceAtTheFirstSoundedTone) {
  std::vector<std::string> log;
  int opened = 0;
  DeviceTone tone([&]() -> std::unique_ptr<ToneDevice> {
    ++opened;
    return std::make_unique<DeviceLog>(log);
  });
  tone.StopTone();
  tone.WaitUnits(1);
  tone.StartTone(36);  // below 37 Hz: not sounded, no device needed
  EXPECT_EQ(opened, 0);
  tone.StartTone(37);
  tone.WaitUnits(2);
  // A tone too low to sound leaves no entry and does not stop the 37 Hz tone; the negative wait
  // after it is fed as 0 units.
  tone.StartTone(20);
  tone.WaitUnits(-5);
  tone.StopTone();
  tone.StartTone(2960);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"start 37", "feed 2", "feed 0", "stop", "start 2960"}));
}

TEST(DeviceToneTest, WithoutDeviceTonesAreSilentAndOpenedOnce) {
  int opened = 0;
  DeviceTone tone([&]() -> std::unique_ptr<ToneDevice> {
    ++opened;
    return nullptr;
  });
  tone.StartTone(2637);
  tone.WaitUnits(3);
  tone.StopTone();
  tone.StartTone(2960);
  EXPECT_EQ(opened, 1);
}

TEST(DeviceToneTest, WaitsLastAtLeastTheirUnits) {
  DeviceTone tone([]() -> std::unique_ptr<ToneDevice> { return nullptr; });
  auto before = steady_clock::now();
  tone.StartTone(2637);
  tone.WaitUnits(51);
  tone.StartTone(2960);
  tone.WaitUnits(51);
  tone.StopTone();
  // Only the lower bound is checked, since a sleeping thread may wake late.
  EXPECT_GE(steady_clock::now() - before, std::chrono::duration<double>(102 * kToneUnitSeconds));
}

TEST(ToneClockTest, ChainsWaitsThatFollowEachOther) {
  ToneClock clock;
  ToneClock::Time first = clock.Deadline(51);
  ToneClock::Time second = clock.Deadline(51);
  ToneClock::Time third = clock.Deadline(0);
  // 102 units from the same origin: no rounding or wake-up lateness between.
  auto expected = std::chrono::nanoseconds(std::llround(51 * kToneUnitSeconds * 1e9));
  // The tolerance of one nanosecond covers the rounding of each deadline to whole clock ticks.
  EXPECT_NEAR(static_cast<double>((second - first).count()), static_cast<double>(expected.count()),
              1.0);
  EXPECT_EQ(third, second);
}

TEST(ToneClockTest, StartsAgainFromNowAfterAPause) {
  ToneClock clock;
  clock.Deadline(1);
  // The pause must exceed kChainSlack, or the next wait would still be chained to the first.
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
