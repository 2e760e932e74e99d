// SPDX-License-Identifier: MIT
// The tone output of the host: whether anyone can hear it, and which sound
// device makes the tones.
#ifndef MORVENIX_SERVICES_SOUND_DEVICE_CHOICE_H_
#define MORVENIX_SERVICES_SOUND_DEVICE_CHOICE_H_

#include <functional>
#include <memory>

#include "services/sound/sound_device.h"
#include "services/sound/sound_only.h"
#include "services/tone.h"

namespace morvenix {

// Whether the process has a terminal a user sits at: a controlling terminal,
// else a terminal on standard output or standard input.
bool HostHasTerminal();

// A tone output that asks `audience` once, at its first call: when it says
// yes, tones go to the device `open` gives (device_tone_output.h); when it
// says no (a script, cron, CI), nothing is opened or loaded, no tone is made
// and waits take no time.
std::unique_ptr<ToneOutput> NewAudienceToneOutput(std::function<bool()> audience,
                                                  SoundDeviceOpener open);

// Tones on the best device the host offers, in this order: the system's own
// (system_sound.h: on Linux the virtual console's speaker, then the sound
// card through ALSA), the terminal bell; none at all without a terminal
// (HostHasTerminal). Nothing is opened or loaded
// until the first tone; finding no device is silent, and waits still last
// their length.
std::unique_ptr<ToneOutput> NewHostToneOutput();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_SOUND_DEVICE_CHOICE_H_
