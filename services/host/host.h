// SPDX-License-Identifier: MIT
// A program run as a process of the host: the terminal, the clock, the sound
// and the files of a Linux system behind the contract. Only the programs'
// main.cc call it.
#ifndef MORVENIX_SERVICES_HOST_HOST_H_
#define MORVENIX_SERVICES_HOST_HOST_H_

#include "services/host/process_only.h"
#include "services/program.h"
#include "services/unix_text.h"

namespace morvenix {

// Runs `program` as this process and gives the exit status for main to
// return. The process is prepared first (PrepareProcess); when the program
// ends, the terminal is restored and the process exits at once.
// `format` is that of what the program prints to a redirected standard
// output.
int RunOnHost(int argc, const char* const* argv, void (*program)(Context&),
              OutputFormat format = OutputFormat::kDos);

// What the whole process needs before anything is opened: a standard
// descriptor (0, 1, 2) found closed gets /dev/null in its place, so that no
// file opened later takes its number and its bytes; a closed pipe (SIGPIPE)
// and a file size limit (SIGXFSZ) fail the write that meets them, to be
// reported, instead of killing the process; a failed allocation ends the
// process with "NAME: out of memory" and status 71, the terminal restored.
void PrepareProcess();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_HOST_H_
