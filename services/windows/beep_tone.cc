// SPDX-License-Identifier: MIT
#include "services/windows/beep_tone.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace morvenix {
namespace {

// Turns a tune's start, stop and wait calls into blocking Beep and Sleep calls. Starting or
// stopping a tone only records the pitch; the wait that follows makes the sound, so a tone with no
// wait after it is silent. The host variant supplies the system calls and looks for a console
// once, when it is built; without one, waits return at once.
class BeepToneOutput : public ToneOutput {
 public:
  BeepToneOutput(BeepCalls& calls, bool heard) : calls_(calls), heard_(heard) {}

  void StartTone(int hertz) override {
    // A pitch below the lowest tone leaves the previous one in force; it does not silence it.
    if (hertz >= kLowestTone) hertz_ = hertz;
  }
  void StopTone() override { hertz_ = 0; }
  void WaitUnits(int units) override {
    if (!heard_ || units <= 0) return;
    // Whole milliseconds for the calls; the fractions are carried on, so
    // that a tune's length does not drift.
    carried_ms_ += units * kToneUnitSeconds * 1000.0;
    // A carry of 10.6 plays 10 ms and leaves 0.6 for the next wait.
    const double whole = std::floor(carried_ms_);
    carried_ms_ -= whole;
    const int ms = static_cast<int>(whole);
    if (ms <= 0) return;
    // Beep sounds for its length and returns after it: the wait and the
    // tone are one.
    if (hertz_ != 0) {
      calls_.Beep(hertz_, ms);
    } else {
      calls_.Sleep(ms);
    }
  }

 private:
  BeepCalls& calls_;
  const bool heard_;
  int hertz_ = 0;
  double carried_ms_ = 0;
};

struct SystemBeep : BeepCalls {
  void Beep(int hertz, int milliseconds) override {
    // Beep takes 37 to 32767 Hz.
    if (!::Beep(static_cast<DWORD>(std::min(hertz, 32767)), static_cast<DWORD>(milliseconds))) {
      ::Sleep(static_cast<DWORD>(milliseconds));
    }
  }
  void Sleep(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }
};

class HostBeepToneOutput : public ToneOutput {
 public:
  HostBeepToneOutput() : output_(NewBeepToneOutput(calls_, HasConsole())) {}
  void StartTone(int hertz) override { output_->StartTone(hertz); }
  void StopTone() override { output_->StopTone(); }
  void WaitUnits(int units) override { output_->WaitUnits(units); }

 private:
  static bool HasConsole() {
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    CloseHandle(out);
    return true;
  }

  // Must stay declared before output_, which holds a reference to it: members are built in this
  // order and destroyed in reverse.
  SystemBeep calls_;
  std::unique_ptr<ToneOutput> output_;
};

}  // namespace

std::unique_ptr<ToneOutput> NewBeepToneOutput(BeepCalls& calls, bool heard) {
  return std::make_unique<BeepToneOutput>(calls, heard);
}

std::unique_ptr<ToneOutput> NewHostBeepToneOutput() {
  return std::make_unique<HostBeepToneOutput>();
}

}  // namespace morvenix
