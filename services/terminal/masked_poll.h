// SPDX-License-Identifier: MIT
// A wait for input that a signal can always wake: the signal mask is swapped
// for the wait's own in the same step as the sleep begins, so that a signal
// held off until then is not missed. Declared once and defined in one file
// per system (masked_poll_linux.cc: ppoll).
#ifndef MORVENIX_SERVICES_TERMINAL_MASKED_POLL_H_
#define MORVENIX_SERVICES_TERMINAL_MASKED_POLL_H_

#include <signal.h>

#include "services/terminal/terminal_only.h"

namespace morvenix {

// Waits until `fd` has something to read (or its end, or an error), for at
// most `timeout_ms` milliseconds (no limit when negative), with the signal
// mask `mask` while it sleeps; the caller's mask is back on return. As
// poll: 1 when `fd` is ready, 0 at the time limit, -1 and errno (EINTR when
// a signal came).
int MaskedPoll(int fd, int timeout_ms, const sigset_t& mask);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_MASKED_POLL_H_
