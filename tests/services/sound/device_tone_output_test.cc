// SPDX-License-Identifier: MIT
#include "services/sound/device_tone_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "services/sound/tone_clock.h"

namespace morvenix {
namespace {

using std::chrono::steady_clock;

// Keeps what the device was asked, in order.
class DeviceLog : public SoundDevice {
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
  std::vector<std::string>& log_;
};

// Opening is put off until a tone needs the device, so a stop or a wait before that leaves the
// count at 0 and nothing in the log.
TEST(DeviceToneOutputTest, OpensTheDeviceAtTheFirstSoundedTone) {
  std::vector<std::string> log;
  int opened = 0;
  DeviceToneOutput tone([&]() -> std::unique_ptr<SoundDevice> {
    ++opened;
    return std::make_unique<DeviceLog>(log);
  });
  tone.StopTone();
  tone.WaitUnits(1);
  tone.StartTone(36);  // below 37 Hz: not sounded, no device needed
  EXPECT_EQ(opened, 0);
  tone.StartTone(37);
  tone.WaitUnits(2);
  // Too low to sound, this leaves the 37 Hz tone running: the log gets neither a stop nor a new
  // start.
  tone.StartTone(20);
  // A negative wait reaches the device as 0 units.
  tone.WaitUnits(-5);
  tone.StopTone();
  tone.StartTone(2960);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"start 37", "feed 2", "feed 0", "stop", "start 2960"}));
}

// A null device is an answer that is kept: the second tone must not try to open it again, and
// every call must still work without one.
TEST(DeviceToneOutputTest, WithoutDeviceTonesAreSilentAndOpenedOnce) {
  int opened = 0;
  DeviceToneOutput tone([&]() -> std::unique_ptr<SoundDevice> {
    ++opened;
    return nullptr;
  });
  tone.StartTone(2637);
  tone.WaitUnits(3);
  tone.StopTone();
  tone.StartTone(2960);
  EXPECT_EQ(opened, 1);
}

// With no device to pace the tune, the output itself has to wait, or a tune would rush through its
// notes. Only the lower bound of 51 + 51 = 102 units is checked, since a sleeping thread may wake
// late.
TEST(DeviceToneOutputTest, WaitsLastAtLeastTheirUnits) {
  DeviceToneOutput tone([]() -> std::unique_ptr<SoundDevice> { return nullptr; });
  auto before = steady_clock::now();
  tone.StartTone(2637);
  tone.WaitUnits(51);
  tone.StartTone(2960);
  tone.WaitUnits(51);
  tone.StopTone();
  EXPECT_GE(steady_clock::now() - before, std::chrono::duration<double>(102 * kToneUnitSeconds));
}

}  // namespace
}  // namespace morvenix
