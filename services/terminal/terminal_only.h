// SPDX-License-Identifier: MIT
// Included by every header of the terminal layer. Its target gives what links
// it MORVENIX_TERMINAL_LAYER: the process layer above (services/host), the
// programs' main.cc through it, and the tests. The base below (services/posix)
// and the sound layer beside it do not link it, so a header of theirs that
// reaches for the terminal stops here.
#ifndef MORVENIX_SERVICES_TERMINAL_TERMINAL_ONLY_H_
#define MORVENIX_SERVICES_TERMINAL_TERMINAL_ONLY_H_

#include "services/posix/host_only.h"

#ifndef MORVENIX_TERMINAL_LAYER
#error "a terminal header: only services/host, main.cc and tests include services/terminal/"
#endif

#endif  // MORVENIX_SERVICES_TERMINAL_TERMINAL_ONLY_H_
