// SPDX-License-Identifier: MIT
// ProgramName (services/process.h) on a POSIX host with the GNU C library,
// which keeps the last part of argv[0] from before main; a BSD or macOS host
// has getprogname() for the same.
#include <errno.h>

#include <string_view>

#include "services/process.h"

namespace morvenix {

std::string_view ProgramName() { return program_invocation_short_name; }

}  // namespace morvenix
