// SPDX-License-Identifier: MIT
// A started program's clock stopped at one instant: libfaketime loaded into
// it (and into every program it starts) through LD_PRELOAD. No wrapper
// command runs, so a program that a test kills leaves nothing behind.
#ifndef MORVENIX_TESTS_SUPPORT_FROZEN_CLOCK_H_
#define MORVENIX_TESTS_SUPPORT_FROZEN_CLOCK_H_

#include <string>
#include <vector>

namespace morvenix::tests {

// The "NAME=value" entries to add to a program's environment so that its
// wall clock reads `instant` ("yyyy-mm-dd hh:mm:ss", UTC) however long it
// runs: TZ=UTC, libfaketime preloaded before any LD_PRELOAD already there,
// FAKETIME, monotonic time left real (waits and timeouts still pass), and
// the address sanitizer told to accept a preload ahead of its runtime.
// Throws std::runtime_error when libfaketime was not found at configure time.
std::vector<std::string> FrozenClockEnvironment(const std::string& instant);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_FROZEN_CLOCK_H_
