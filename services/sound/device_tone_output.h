// SPDX-License-Identifier: MIT
// The tone output over a sound device (sound_device.h): it keeps the time and
// the rules every device shares (frequencies below 37 Hz are not sounded,
// waits last their length whatever the device).
#ifndef MORVENIX_SERVICES_SOUND_DEVICE_TONE_OUTPUT_H_
#define MORVENIX_SERVICES_SOUND_DEVICE_TONE_OUTPUT_H_

#include <memory>

#include "services/sound/sound_device.h"
#include "services/sound/sound_only.h"
#include "services/sound/tone_clock.h"
#include "services/tone.h"

namespace morvenix {

// Opens its device when the first tone is started, so that a program that
// never sounds one never touches a device; a null device makes every tone
// silent. Waits take their time either way.
class DeviceToneOutput : public ToneOutput {
 public:
  explicit DeviceToneOutput(SoundDeviceOpener open) : open_(std::move(open)) {}

  void StartTone(int hertz) override;
  void StopTone() override;
  void WaitUnits(int units) override;

 private:
  SoundDeviceOpener open_;  // emptied once called
  std::unique_ptr<SoundDevice> device_;
  ToneClock clock_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_SOUND_DEVICE_TONE_OUTPUT_H_
