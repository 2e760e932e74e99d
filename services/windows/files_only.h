// SPDX-License-Identifier: MIT
// Included by every header of the Windows files layer (windows_files), which
// stands on the base. Its target gives what links it
// MORVENIX_WINDOWS_FILES_LAYER: the process, the programs and the tests.
// The other Windows layers do not link it, so a header of theirs that reaches
// for this one stops here.
#ifndef MORVENIX_SERVICES_WINDOWS_FILES_ONLY_H_
#define MORVENIX_SERVICES_WINDOWS_FILES_ONLY_H_

#include "services/windows/windows_only.h"

#ifndef MORVENIX_WINDOWS_FILES_LAYER
#error "a header of the Windows files layer: only what links windows_files includes it"
#endif

#endif  // MORVENIX_SERVICES_WINDOWS_FILES_ONLY_H_
