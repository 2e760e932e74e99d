// Tones through the terminal: the Linux virtual console's speaker, or failing
// any sound device the terminal's bell.
#ifndef MORVENIX_SERVICES_TONE_TERMINAL_H_
#define MORVENIX_SERVICES_TONE_TERMINAL_H_

#include <memory>

#include "services/tone_device.h"

namespace morvenix {

// The speaker of the virtual console at `path`, played at each tone's
// frequency; null when `path` is no virtual console or this process may not
// sound its speaker. Each tone is given a time limit a little past the wait
// it is fed for, so that a program killed mid-tune leaves no speaker
// sounding.
std::unique_ptr<ToneDevice> OpenConsoleSpeaker(const char* path = "/dev/tty");

// One bell character written to `path` at the first tone of each tune (a
// tone started straight after the previous tune's stop, with no silence
// waited between); null when `path` cannot be opened for writing.
std::unique_ptr<ToneDevice> OpenTerminalBell(const char* path = "/dev/tty");

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TONE_TERMINAL_H_
