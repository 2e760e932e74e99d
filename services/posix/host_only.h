// SPDX-License-Identifier: MIT
// Included by every header of the host layers (services/posix, terminal,
// sound and host; the last three through their own guard, which also keeps
// each layer to those below it): only they, the programs' main.cc and tests
// link the host, which gives them MORVENIX_HOST_LAYER. A program module that
// includes a host header stops here; programs reach the host through the
// contract alone.
#ifndef MORVENIX_SERVICES_POSIX_HOST_ONLY_H_
#define MORVENIX_SERVICES_POSIX_HOST_ONLY_H_

#ifndef MORVENIX_HOST_LAYER
#error "a host header: programs use the contract in services/ and only main.cc sees the host"
#endif

#endif  // MORVENIX_SERVICES_POSIX_HOST_ONLY_H_
