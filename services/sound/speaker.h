// SPDX-License-Identifier: MIT
// Tones on the Linux virtual console's speaker.
#ifndef MORVENIX_SERVICES_SOUND_SPEAKER_H_
#define MORVENIX_SERVICES_SOUND_SPEAKER_H_

#include <memory>

#include "services/sound/sound_device.h"
#include "services/sound/sound_only.h"

namespace morvenix {

// The speaker of the virtual console at `path`, played at each tone's
// frequency; null when `path` is no virtual console or this process may not
// sound its speaker. Each tone is given a time limit a little past the wait
// it is fed for, so that a program killed mid-tune leaves no speaker
// sounding.
std::unique_ptr<SoundDevice> OpenConsoleSpeaker(const char* path = "/dev/tty");

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_SOUND_SPEAKER_H_
