// SPDX-License-Identifier: MIT
// The terminal's bell, for a host with no other sound device.
#ifndef MORVENIX_SERVICES_SOUND_BELL_H_
#define MORVENIX_SERVICES_SOUND_BELL_H_

#include <memory>

#include "services/sound/sound_device.h"
#include "services/sound/sound_only.h"

namespace morvenix {

// One bell character written to `path` at the first tone of each tune (a
// tone started straight after the previous tune's stop, with no silence
// waited between); null when `path` cannot be opened for writing.
std::unique_ptr<SoundDevice> OpenTerminalBell(const char* path = "/dev/tty");

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_SOUND_BELL_H_
