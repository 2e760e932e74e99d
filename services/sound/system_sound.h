// SPDX-License-Identifier: MIT
// The sound devices that are the system's own, which the tone output tries
// before the terminal bell (device_choice.h). Declared once and defined in
// one file per system (system_sound_linux.cc: the virtual console's speaker,
// then the sound card through ALSA).
#ifndef MORVENIX_SERVICES_SOUND_SYSTEM_SOUND_H_
#define MORVENIX_SERVICES_SOUND_SYSTEM_SOUND_H_

#include <memory>

#include "services/sound/sound_device.h"
#include "services/sound/sound_only.h"

namespace morvenix {

// The first of the system's own devices, in its order of preference, that
// opens; null when none does. Finding none is silent.
std::unique_ptr<SoundDevice> OpenSystemSoundDevice();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_SOUND_SYSTEM_SOUND_H_
