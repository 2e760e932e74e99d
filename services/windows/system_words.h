// SPDX-License-Identifier: MIT
// The Windows base: the system's own words for a failure, and the name the
// program's messages go by (its definition of ProgramName, services/process.h).
#ifndef MORVENIX_SERVICES_WINDOWS_SYSTEM_WORDS_H_
#define MORVENIX_SERVICES_WINDOWS_SYSTEM_WORDS_H_

#include <cstdint>
#include <string_view>

#include "services/text.h"
#include "services/windows/windows_only.h"

namespace morvenix {

// The system's words for error `code` (GetLastError's), in code page 437,
// without the final full stop and line end: "Access is denied".
Text SystemWords(std::uint32_t code);

// The program's name for its messages (ProgramName, services/process.h) in an
// executable's path: its last part without the extension, in small letters
// ("C:\Tools\PEX.EXE" is "pex").
Text ProgramNameOf(std::wstring_view path);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_SYSTEM_WORDS_H_
