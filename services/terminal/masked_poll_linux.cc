// SPDX-License-Identifier: MIT
#include "services/terminal/masked_poll.h"

#include <poll.h>
#include <time.h>

namespace morvenix {

// Splits the milliseconds for ppoll, 1500 becoming 1 second and 500000000 nanoseconds; a negative
// time passes no limit.
int MaskedPoll(int fd, int timeout_ms, const sigset_t& mask) {
  pollfd p{fd, POLLIN, 0};
  timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  return ppoll(&p, 1, timeout_ms < 0 ? nullptr : &limit, &mask);
}

}  // namespace morvenix
