// SPDX-License-Identifier: MIT
#include "services/windows/beep_tone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvenix {
namespace {

// Checks the tone output against a list of calls: the output is built on a Recorder, which writes
// down each beep or sleep instead of making it, so the tests run silently and compare exact
// milliseconds. StartTone and StopTone set what the next WaitUnits becomes, a beep or a sleep.
struct Recorder : BeepCalls {
  void Beep(int hertz, int milliseconds) override {
    calls.push_back("beep " + std::to_string(hertz) + " " + std::to_string(milliseconds));
  }
  void Sleep(int milliseconds) override {
    calls.push_back("sleep " + std::to_string(milliseconds));
  }
  std::vector<std::string> calls;
};

TEST(BeepToneTest, TonesAndRestsInOrder) {
  Recorder recorder;
  auto tone = NewBeepToneOutput(recorder, true);
  tone->StartTone(440);
  tone->WaitUnits(100);  // 101.7 ms
  tone->StartTone(36);   // too low: the tone goes on
  tone->WaitUnits(100);
  tone->StopTone();
  tone->WaitUnits(50);
  // The fraction carries over between waits, into the rest too: 101.71 gives 101, 101.71 + 0.71
  // gives 102, and 50.86 + 0.42 gives 51.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"beep 440 101", "beep 440 102", "sleep 51"}));
}

TEST(BeepToneTest, FractionsOfAMillisecondAddUp) {
  Recorder recorder;
  auto tone = NewBeepToneOutput(recorder, true);
  tone->StartTone(1000);
  int total = 0;
  for (int i = 0; i < 1000; ++i) tone->WaitUnits(1);
  // "beep 1000 " is ten characters, so the number after it is the duration.
  for (const std::string& call : recorder.calls) total += std::stoi(call.substr(10));
  // 1000 units are 1017.1 ms.
  EXPECT_EQ(total, 1017);
}

TEST(BeepToneTest, NoConsoleNoToneAndNoWait) {
  Recorder recorder;
  auto tone = NewBeepToneOutput(recorder, false);
  tone->StartTone(440);
  tone->WaitUnits(1000);
  tone->StopTone();
  EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
}  // namespace morvenix
