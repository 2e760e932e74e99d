// SPDX-License-Identifier: MIT
#include "services/sound/system_sound.h"

#include "services/sound/alsa.h"
#include "services/sound/speaker.h"

namespace morvenix {

// Tries the console speaker first; on a pseudo-terminal that gives null, and ALSA's result is
// returned as it is.
std::unique_ptr<SoundDevice> OpenSystemSoundDevice() {
  if (std::unique_ptr<SoundDevice> speaker = OpenConsoleSpeaker()) return speaker;
  return OpenAlsaDevice();
}

}  // namespace morvenix
