// SPDX-License-Identifier: MIT
// Included by every header of the Windows sound layer (windows_sound), which
// stands on the base. Its target gives what links it
// MORVENIX_WINDOWS_SOUND_LAYER: the process, the programs and the tests.
// The other Windows layers do not link it, so a header of theirs that reaches
// for this one stops here.
#ifndef MORVENIX_SERVICES_WINDOWS_SOUND_ONLY_H_
#define MORVENIX_SERVICES_WINDOWS_SOUND_ONLY_H_

#include "services/windows/windows_only.h"

#ifndef MORVENIX_WINDOWS_SOUND_LAYER
#error "a header of the Windows sound layer: only what links windows_sound includes it"
#endif

#endif  // MORVENIX_SERVICES_WINDOWS_SOUND_ONLY_H_
