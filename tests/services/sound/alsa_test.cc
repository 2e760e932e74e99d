// SPDX-License-Identifier: MIT
// Plays tones on an ALSA device that writes its raw samples to a file (over a
// null device, so no sound hardware is needed) and reads the file back.
#include "services/sound/alsa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "services/sound/device_tone_output.h"
#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

using tests::TempDir;

AlsaTarget FileTarget(const std::string& file) {
  AlsaTarget target;
  target.device = "tonefile";
  target.configuration =
      "pcm.tonefile { type file slave.pcm { type null } file \"" + file + "\" format raw }";
  return target;
}

std::vector<std::int16_t> ReadSamples(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
  return samples;
}

// Sample index at which `units` units from the start end.
std::size_t SampleAt(int units) {
  return static_cast<std::size_t>(std::llround(units * kToneUnitSeconds * kAlsaToneRate));
}

// Sign changes within [begin, end), zero samples passed over.
int ZeroCrossings(const std::vector<std::int16_t>& s, std::size_t begin, std::size_t end) {
  int crossings = 0;
  int sign = 0;
  for (std::size_t i = begin; i < end; ++i) {
    int now = (s[i] > 0) - (s[i] < 0);
    if (now != 0 && sign != 0 && now != sign) ++crossings;
    if (now != 0) sign = now;
  }
  return crossings;
}

struct Segment {
  int hertz;  // 0 for silence
  int units;
};

TEST(AlsaDeviceTest, PlaysEachToneForItsSamplesAtItsFrequency) {
  TempDir dir;
  std::string file = dir.path() + "/tones.raw";
  // The chirp, then a note with a break after it, as the tune player drives
  // the output; a frequency below 37 Hz changes nothing.
  const std::vector<Segment> segments = {{2637, 51}, {2960, 51}, {0, 0}, {440, 112},
                                         {0, 16},    {1046, 64}, {0, 0}};
  {
    DeviceToneOutput tone([&] { return OpenAlsaDevice(FileTarget(file)); });
    tone.StartTone(2637);
    tone.WaitUnits(51);
    tone.StartTone(2960);
    tone.WaitUnits(51);
    tone.StopTone();
    tone.StartTone(440);
    tone.WaitUnits(112);
    tone.StopTone();
    tone.WaitUnits(16);
    tone.StartTone(1046);
    tone.StartTone(20);
    tone.WaitUnits(64);
    tone.StopTone();
  }  // closing the device writes out the last samples

  std::vector<std::int16_t> samples = ReadSamples(file);
  int total_units = 0;
  for (const Segment& s : segments) total_units += s.units;
  ASSERT_EQ(samples.size(), SampleAt(total_units)) << "samples for " << total_units << " units";

  // Within a segment the count of zero crossings is 2 f t, give or take the
  // half cycles that the segment's two edges cut: a tolerance of 2.
  const double max_step = kAlsaToneAmplitude * 2 * std::numbers::pi * 2960 / kAlsaToneRate + 1;
  int units = 0;
  for (const Segment& s : segments) {
    std::size_t begin = SampleAt(units);
    std::size_t end = SampleAt(units + s.units);
    units += s.units;
    SCOPED_TRACE(::testing::Message() << s.hertz << " Hz for " << s.units << " units, samples "
                                      << begin << " to " << end);
    if (s.hertz == 0) {
      for (std::size_t i = begin; i < end; ++i) ASSERT_EQ(samples[i], 0) << "sample " << i;
      continue;
    }
    double expected = 2.0 * s.hertz * static_cast<double>(end - begin) / kAlsaToneRate;
    EXPECT_NEAR(ZeroCrossings(samples, begin, end), expected, 2.0);
    for (std::size_t i = begin; i < end; ++i) {
      ASSERT_LE(std::abs(samples[i]), kAlsaToneAmplitude) << "sample " << i;
    }
  }
  // One tone runs on into the next without a jump in the wave: no step
  // between neighbouring samples is steeper than the highest tone's slope.
  for (std::size_t i = 1; i < SampleAt(102); ++i) {
    ASSERT_LE(std::abs(samples[i] - samples[i - 1]), max_step) << "samples " << i - 1 << ", " << i;
  }
}

TEST(AlsaDeviceTest, SamplesFollowTheUnitsWithoutRoundingDrift) {
  TempDir dir;
  std::string file = dir.path() + "/drift.raw";
  {
    DeviceToneOutput tone([&] { return OpenAlsaDevice(FileTarget(file)); });
    tone.StartTone(1000);
    // 1 unit is 48.82 samples: rounding each wait on its own would lose 0.18
    // of a sample a time.
    for (int i = 0; i < 100; ++i) tone.WaitUnits(1);
    tone.StopTone();
  }
  EXPECT_EQ(ReadSamples(file).size(), SampleAt(100));
}

TEST(AlsaDeviceTest, MissingDeviceIsNullAndQuiet) {
  ::testing::internal::CaptureStderr();
  std::unique_ptr<SoundDevice> device = OpenAlsaDevice(AlsaTarget{"no_such_pcm_device", ""});
  AlsaTarget broken{"tonefile", "pcm.tonefile { type"};
  std::unique_ptr<SoundDevice> unreadable = OpenAlsaDevice(broken);
  std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(unreadable, nullptr);
  EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace morvenix
