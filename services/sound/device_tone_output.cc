// SPDX-License-Identifier: MIT
#include "services/sound/device_tone_output.h"

namespace morvenix {

void DeviceToneOutput::StartTone(int hertz) {
  // Returning before open_ is used leaves the single opening to the first audible tone.
  if (hertz < kLowestTone) return;
  if (open_) {
    device_ = open_();
    open_ = nullptr;
  }
  if (device_) device_->Start(hertz);
}

void DeviceToneOutput::StopTone() {
  if (device_) device_->Stop();
}

void DeviceToneOutput::WaitUnits(int units) {
  ToneClock::Time deadline = clock_.Deadline(units);
  // The deadline is fixed before feeding, so time spent in Feed counts towards the wait.
  if (device_) device_->Feed(units < 0 ? 0 : units, deadline);
  ToneClock::SleepUntil(deadline);
}

}  // namespace morvenix
