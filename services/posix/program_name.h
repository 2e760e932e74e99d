// SPDX-License-Identifier: MIT
// The program's name as the process contract gives it (ProgramName in
// services/process.h), for messages. Each system keeps it its own way, so
// each has its file: program_name_linux.cc takes the GNU C library's
// program_invocation_short_name; a BSD or macOS host would use getprogname().
#ifndef MORVENIX_SERVICES_POSIX_PROGRAM_NAME_H_
#define MORVENIX_SERVICES_POSIX_PROGRAM_NAME_H_

#include "services/posix/host_only.h"
#include "services/process.h"  // IWYU pragma: export

#endif  // MORVENIX_SERVICES_POSIX_PROGRAM_NAME_H_
