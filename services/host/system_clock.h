// SPDX-License-Identifier: MIT
// The host's clock.
#ifndef MORVENIX_SERVICES_HOST_SYSTEM_CLOCK_H_
#define MORVENIX_SERVICES_HOST_SYSTEM_CLOCK_H_

#include <memory>

#include "services/clock.h"
#include "services/host/process_only.h"

namespace morvenix {

// The local time of the host, as the TZ setting and any clock-faking preload
// see it; fractions of a second are dropped.
std::unique_ptr<Clock> NewSystemClock();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_SYSTEM_CLOCK_H_
