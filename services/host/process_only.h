// SPDX-License-Identifier: MIT
// Included by every header of the process layer, the top of the host stack.
// Its target gives what links it MORVENIX_PROCESS_LAYER: the programs, whose
// main.cc call it through services/process.h alone, and the tests, which
// include its headers. The layers below it (services/posix, terminal, sound) do not
// link it, so a header of theirs that reaches up stops here.
#ifndef MORVENIX_SERVICES_HOST_PROCESS_ONLY_H_
#define MORVENIX_SERVICES_HOST_PROCESS_ONLY_H_

#include "services/posix/host_only.h"

#ifndef MORVENIX_PROCESS_LAYER
#error "a header of the process layer: only tests include services/host/"
#endif

#endif  // MORVENIX_SERVICES_HOST_PROCESS_ONLY_H_
