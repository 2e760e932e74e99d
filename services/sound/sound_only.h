// SPDX-License-Identifier: MIT
// Included by every header of the sound layer. Its target gives what links it
// MORVENIX_SOUND_LAYER: the process layer above (services/host), the
// programs' main.cc through it, and the tests. The base below (services/posix)
// and the terminal layer beside it do not link it, so a header of theirs that
// reaches for sound stops here.
#ifndef MORVENIX_SERVICES_SOUND_SOUND_ONLY_H_
#define MORVENIX_SERVICES_SOUND_SOUND_ONLY_H_

#include "services/posix/host_only.h"

#ifndef MORVENIX_SOUND_LAYER
#error "a sound header: only services/host, main.cc and tests include services/sound/"
#endif

#endif  // MORVENIX_SERVICES_SOUND_SOUND_ONLY_H_
