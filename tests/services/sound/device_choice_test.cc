// SPDX-License-Identifier: MIT
#include "services/sound/device_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvenix {
namespace {

// Records device calls as text to show what a tone output passes on when someone can hear it and
// when nobody can. NewAudienceToneOutput takes two callbacks, one that asks for a terminal and one
// that opens the device, and the test counts the calls of both. The question comes with the first
// tone, not at construction, and its answer holds for the tones after it.
class DeviceLog : public SoundDevice {
 public:
  explicit DeviceLog(std::vector<std::string>& log) : log_(log) {}
  void Start(int hertz) override { log_.push_back("start " + std::to_string(hertz)); }
  void Stop() override { log_.push_back("stop"); }
  void Feed(int units, ToneClock::Time) override {
    log_.push_back("feed " + std::to_string(units));
  }

 private:
  // A reference, because the test reads the log while the tone output still owns the device.
  std::vector<std::string>& log_;
};

struct AudienceCase {
  const char* name;
  bool terminal;
  // Wait length: with nobody to hear, a wait of hours must return at once
  // (the test would hang otherwise); with a terminal it stays short.
  int units;
  int opened;
  std::vector<std::string> device_log;
};

TEST(AudienceToneOutputTest, TonesOnlyWhereSomeoneCanHear) {
  const AudienceCase cases[] = {
      {"terminal", true, 2, 1, {"start 880", "feed 2", "stop", "start 440", "feed 2", "stop"}},
      {"no terminal", false, 10'000'000, 0, {}},
  };
  for (const AudienceCase& c : cases) {
    int asked = 0, opened = 0;
    std::vector<std::string> log;
    std::unique_ptr<ToneOutput> tone = NewAudienceToneOutput(
        [&] {
          ++asked;
          return c.terminal;
        },
        [&]() -> std::unique_ptr<SoundDevice> {
          ++opened;
          return std::make_unique<DeviceLog>(log);
        });
    EXPECT_EQ(asked, 0) << c.name << ": asked before the first tone";
    // Two tones, so that a repeated question or a second opening would show as a count of 2.
    for (int hertz : {880, 440}) {
      tone->StartTone(hertz);
      tone->WaitUnits(c.units);
      tone->StopTone();
    }
    EXPECT_EQ(asked, 1) << c.name;
    EXPECT_EQ(opened, c.opened) << c.name;
    EXPECT_EQ(log, c.device_log) << c.name;
  }
}

}  // namespace
}  // namespace morvenix
