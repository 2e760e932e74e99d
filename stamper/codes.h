// SPDX-License-Identifier: MIT
// The 31 date and time codes and their expansion from the clock snapshot.
#ifndef MORVENIX_STAMPER_CODES_H_
#define MORVENIX_STAMPER_CODES_H_

#include "services/text.h"
#include "stamper/snapshot.h"

namespace morvenix {

// Replaces every code in `working` (in any case) by its value, one code per
// pass in the fixed order of trial, until no code is left. Everything else
// stays as it was.
void ExpandCodes(Text& working, const ClockSnapshot& snapshot);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_CODES_H_
