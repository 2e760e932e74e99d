// The tone output of the host: which sound device makes the tones.
#ifndef MORVENIX_SERVICES_SOUND_DEVICE_CHOICE_H_
#define MORVENIX_SERVICES_SOUND_DEVICE_CHOICE_H_

#include <memory>

#include "services/host/host_only.h"
#include "services/tone.h"

namespace morvenix {

// Tones on the best device the host offers, in this order: the virtual
// console's speaker, the system's sound card (ALSA), the terminal bell.
// Nothing is opened or loaded until the first tone; finding no device is
// silent, and waits still last their length.
std::unique_ptr<ToneOutput> NewHostToneOutput();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_SOUND_DEVICE_CHOICE_H_
