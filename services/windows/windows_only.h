// SPDX-License-Identifier: MIT
// Included by every header of the Windows host layers, through the guard of
// its layer for those above the base: only they, the programs and the tests
// link the host, which gives them MORVENIX_HOST_LAYER. A program module that includes a Windows
// header of the services stops here; programs reach the host through the contract.
#ifndef MORVENIX_SERVICES_WINDOWS_WINDOWS_ONLY_H_
#define MORVENIX_SERVICES_WINDOWS_WINDOWS_ONLY_H_

#ifndef MORVENIX_HOST_LAYER
#error "a host header: programs use the contract in services/ and only main.cc sees the host"
#endif

#endif  // MORVENIX_SERVICES_WINDOWS_WINDOWS_ONLY_H_
