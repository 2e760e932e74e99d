// SPDX-License-Identifier: MIT
// The Windows base: the system's own words for a failure, and the name the
// program's messages go by.
#ifndef MORVENIX_SERVICES_WINDOWS_SYSTEM_WORDS_H_
#define MORVENIX_SERVICES_WINDOWS_SYSTEM_WORDS_H_

#include <cstdint>

#include "services/text.h"
#include "services/windows/windows_only.h"

namespace morvenix {

// The system's words for error `code` (GetLastError's), in code page 437,
// without the final full stop and line end: "Access is denied".
Text SystemWords(std::uint32_t code);

// This program's name for its messages: the executable's name without its
// folder and extension, in small letters, as cmd.exe users type it ("pex").
Text ProgramName();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_SYSTEM_WORDS_H_
