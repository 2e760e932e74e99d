// SPDX-License-Identifier: MIT
// The clock on Windows: the local time (GetLocalTime).
#ifndef MORVENIX_SERVICES_WINDOWS_WINDOWS_CLOCK_H_
#define MORVENIX_SERVICES_WINDOWS_WINDOWS_CLOCK_H_

#include <memory>
#include <optional>
#include <string_view>

#include "services/clock.h"
#include "services/windows/clock_only.h"

namespace morvenix {

// The system's local clock. In the tests' build of the programs
// (MORVENIX_CLOCK_TEST_HOOK), the environment variable MORVENIX_TEST_CLOCK,
// "yyyy-mm-dd hh:mm:ss", stands in for it; the programs that are shipped
// have no such hook.
std::unique_ptr<Clock> NewWindowsClock();

// The reading that "yyyy-mm-dd hh:mm:ss" spells; nothing for any other text.
std::optional<ClockReading> ParseInstant(std::string_view text);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_WINDOWS_CLOCK_H_
