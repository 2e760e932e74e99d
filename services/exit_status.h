// SPDX-License-Identifier: MIT
// The exit statuses that end a program the same way on every host, whatever
// the program: those of the BSD exit codes (sysexits.h) that the programs
// share. A program's own statuses (pex's 1 and 2) stay with its command line.
#ifndef MORVENIX_SERVICES_EXIT_STATUS_H_
#define MORVENIX_SERVICES_EXIT_STATUS_H_

#include <string_view>

namespace morvenix {

// A standard output that could not be written (EX_IOERR), whatever status the
// program ended with.
inline constexpr int kOutputFailedStatus = 74;
// An output whose reader has left, which ends the run without a message.
inline constexpr int kReaderLeftStatus = kOutputFailedStatus;
// A failed allocation, after one line "NAME: out of memory" (EX_OSERR).
inline constexpr int kOutOfMemoryStatus = 71;
// The words of that line after the program's name and a colon.
inline constexpr std::string_view kOutOfMemoryWords = "out of memory";

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_EXIT_STATUS_H_
