// SPDX-License-Identifier: MIT
// Tones on the system's sound device through ALSA: each tone is played as a
// sine wave at its frequency for exactly its length in samples. libasound is
// loaded the first time a device is opened, never at start-up.
#ifndef MORVENIX_SERVICES_SOUND_ALSA_H_
#define MORVENIX_SERVICES_SOUND_ALSA_H_

#include <memory>
#include <string>

#include "services/sound/sound_device.h"
#include "services/sound/sound_only.h"

namespace morvenix {

// Samples are mono, signed 16-bit in the machine's byte order, at this rate.
inline constexpr int kAlsaToneRate = 48000;
// Their peak, a quarter of full scale.
inline constexpr int kAlsaToneAmplitude = 8192;

// The PCM device to play on.
struct AlsaTarget {
  std::string device = "default";
  // An ALSA configuration, as text, that defines `device` in place of the
  // system's configuration; empty to use the system's.
  std::string configuration;
};

// Opens `target` for playing tones; null when libasound cannot be loaded or
// the device cannot be opened or set up. ALSA's own messages never reach
// standard error. A tone goes on into the next without a break (the wave
// keeps its phase); a silence is written as zero samples. Should the device
// fail later, the tones fall silent.
std::unique_ptr<SoundDevice> OpenAlsaDevice(const AlsaTarget& target = AlsaTarget());

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_SOUND_ALSA_H_
