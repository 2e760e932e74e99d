// SPDX-License-Identifier: MIT
// The stamper's start-up pieces: its identity texts and their check, the
// command words, the tail after a command word, and /CLOCK.
#ifndef MORVENIX_STAMPER_STARTUP_H_
#define MORVENIX_STAMPER_STARTUP_H_

#include <string_view>

#include "services/text.h"
#include "stamper/stamper.h"

namespace morvenix {

// The characters of `text` from position n (counted from 1) to its end,
// without leading and trailing blanks and NUL characters. Empty for n past the
// end or n below 1.
Text TailFrom(std::string_view text, Integer n);

// What a command tail asks for.
enum class Command {
  kHelp,    // empty tail
  kClock,   // /CLOCK
  kRename,  // /REN
  kFile,    // /FILE
  kRa,      // /RA
  kFd,      // /FD with any text but DATE
  kFdDate,  // /FD DATE
  kPlace,   // no command word: colour, row, column and text
};

// The command of a tail as typed: the first command word that the tail starts
// with, in any case and by prefix, tested in the order /CLOCK, /REN, /FILE,
// /RA, /FD, so that /RENAME is /REN and /CLOCKS is /CLOCK.
Command CommandOf(std::string_view tail);

// Gives ProgramName, ProgramVersion, ProgramDate and ProgramYear their values
// ("Morvenix", "1.03nc", "02·27·92" with the centred dot 250, "1992").
void SetIdentityTexts(Stamper& stamper);

// Puts the version text back to "1.03nc" when it has been altered; leaves it
// alone otherwise. The reference it is checked against is kept apart from the
// text that the identity is set from.
void CheckProgramVersion(Text& version);

// /CLOCK: ends the run with the cursor shown and exit code 0 when the clock's
// year is 1992 or later, 2 when it is earlier and the time is in the first
// minute after midnight, 1 otherwise. Prints nothing.
[[noreturn]] void CheckClock(Stamper& stamper);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_STARTUP_H_
