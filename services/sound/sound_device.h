// SPDX-License-Identifier: MIT
// One way of making tones on the host: the console speaker, a sound card, the
// terminal bell. A device only makes the sound; the tone output over it
// (device_tone_output.h) keeps the time and the rules every device shares.
#ifndef MORVENIX_SERVICES_SOUND_SOUND_DEVICE_H_
#define MORVENIX_SERVICES_SOUND_SOUND_DEVICE_H_

#include <functional>
#include <memory>

#include "services/sound/sound_only.h"
#include "services/sound/tone_clock.h"

namespace morvenix {

// Failures of the device are its own affair and stay silent. A device owns
// what it sounds through (a descriptor, an ALSA handle) and closes it when
// destroyed, so it is never copied: one owner, held by its unique_ptr.
class SoundDevice {
 public:
  SoundDevice() = default;
  virtual ~SoundDevice() = default;
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;
  // Sounds at `hertz` (37 or more) from now on, replacing any tone.
  virtual void Start(int hertz) = 0;
  virtual void Stop() = 0;
  // Called as a wait of `units` begins, before its time is slept: a device
  // that must be fed its sound writes it here, giving up at `deadline`.
  virtual void Feed(int units, ToneClock::Time deadline) = 0;
};

// Opens a device; null when the host has none of that kind.
using SoundDeviceOpener = std::function<std::unique_ptr<SoundDevice>()>;

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_SOUND_SOUND_DEVICE_H_
