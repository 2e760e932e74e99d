// SPDX-License-Identifier: MIT
// ProgramName on Linux: the GNU C library keeps the last part of argv[0]
// from before main.
#include "services/posix/program_name.h"

#include <errno.h>

#include <string_view>

namespace morvenix {

std::string_view ProgramName() { return program_invocation_short_name; }

}  // namespace morvenix
