// SPDX-License-Identifier: MIT
// Included by every header of the Windows clock layer (windows_clock), which
// stands on the base. Its target gives what links it
// MORVENIX_WINDOWS_CLOCK_LAYER: the programs and the tests (the process,
// which makes the clock that the link chooses, gives it itself).
// The other Windows layers do not link it, so a header of theirs that reaches
// for this one stops here.
#ifndef MORVENIX_SERVICES_WINDOWS_CLOCK_ONLY_H_
#define MORVENIX_SERVICES_WINDOWS_CLOCK_ONLY_H_

#include "services/windows/windows_only.h"

#ifndef MORVENIX_WINDOWS_CLOCK_LAYER
#error "a header of the Windows clock layer: only what links windows_clock includes it"
#endif

#endif  // MORVENIX_SERVICES_WINDOWS_CLOCK_ONLY_H_
