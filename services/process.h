// SPDX-License-Identifier: MIT
// How a program is run as a process of its host, declared once with no host
// in it and defined by each host (services/host/host.cc on Linux,
// services/windows/windows_host.cc on Windows), as leveldb's Env is declared
// in env.h and defined by env_posix.cc and env_windows.cc. The programs'
// main.cc call it, and see no host.
#ifndef MORVENIX_SERVICES_PROCESS_H_
#define MORVENIX_SERVICES_PROCESS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/files.h"
#include "services/program.h"
#include "services/unix_text.h"

namespace morvenix {

// The name this process goes by in its messages ("pex"), in the text they are
// written in: on Linux the last part of the name it was started by (argv[0],
// as the C library keeps it; empty when it was started with none), on
// Windows the executable's name without its folder and extension, in small
// letters, as cmd.exe users type it. Each host defines it once. The same on
// every call, from before RunOnHost to the process's end; after the first
// call it allocates nothing, so that a failed allocation can still be
// reported.
std::string_view ProgramName();

// What a program uses of its host besides the console and the clock. The
// host leaves out of a program's executable what it does not use, so that
// the program starts faster: shell scripts start vor in loops.
struct HostUse {
  // false: the program looks files up by name (FileExists) and opens,
  // reads and writes none, and every opening fails.
  bool opens_files = true;
  // false: the program sounds no tone, and its tone output is silent.
  bool sounds = true;
};

// Runs `program` on the console as this process and gives the exit status for
// main to return, with the services `kUse` names. When the program ends, the
// console is put back as it was found and the process exits at once.
// `format` is that of what the program prints to a redirected standard
// output (the Windows console's programs write DOS text whatever it says).
// The host ends the process with "NAME: out of memory" and
// kOutOfMemoryStatus (exit_status.h) when an allocation fails, the console
// put back. Each host defines it for each HostUse.
template <HostUse kUse = HostUse{}>
int RunOnHost(int argc, const char* const* argv, void (*program)(Context&),
              OutputFormat format = OutputFormat::kDos);

// What a program run as a filter of its command line meets of its host: its
// files, its name, standard output and standard error; no console, no sound.
struct CommandLineHost {
  FileSystem& files;
  // The name the program was started by, for its messages (ProgramName()).
  std::string program;
  // Writes to standard output (the help and the version), and says why that
  // failed where it did.
  std::function<Status(std::string_view)> print;
  // One line on standard error, given without its line end; a control byte in
  // it reaches no terminal.
  std::function<void(std::string_view)> report;
};

// A run of the command line: the arguments after the program's name (at
// least one), in the host's text, and the host; gives the exit status.
using CommandLineProgram = int (*)(const std::vector<std::string>& arguments,
                                   CommandLineHost& host);

// Runs `program` on the arguments of this process, touching no console (no
// mode, no screen, no sound), and gives the exit status for main to return.
// A failed allocation ends the run with one line "NAME: out of memory" and
// kOutOfMemoryStatus; an output not yet committed is removed as on any way
// out.
int RunCommandLineOnHost(int argc, const char* const* argv, CommandLineProgram program);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_PROCESS_H_
