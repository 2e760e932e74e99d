// SPDX-License-Identifier: MIT
// pex with no arguments is the dialogue on the terminal; with any, it is the
// filter of the command line, which touches no terminal: no tty mode, no
// screen, no sound.
#include <errno.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "converter/command_line.h"
#include "converter/pex.h"
#include "services/exit_status.h"
#include "services/host/host.h"
#include "services/host/posix_files.h"
#include "services/posix/file_descriptor.h"

namespace {

int RunCommandLine(int argc, char** argv) {
  morvenix::PrepareProcess();
  std::unique_ptr<morvenix::FileSystem> files = morvenix::NewPosixFileSystem();
  morvenix::CommandLineHost host{*files, program_invocation_short_name, {}, {}};
  host.print = [](std::string_view text) {
    return !morvenix::WriteAll(STDOUT_FILENO, text).failed();
  };
  host.report = [](std::string_view message) {
    // A message may quote a name: no control byte of it reaches a terminal.
    std::string line;
    for (char c : message) {
      auto byte = static_cast<unsigned char>(c);
      line += byte < 32 || byte == 127 ? '?' : c;
    }
    line += '\n';
    (void)morvenix::WriteAll(STDERR_FILENO, line);
  };
  try {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return morvenix::PexCommandLine(arguments, host);
  } catch (const std::bad_alloc&) {
    // A limit of the machine ends the run with one line, not an abort; an
    // output not yet committed is removed as on any way out.
    host.report(std::string(program_invocation_short_name) + ": out of memory");
    return morvenix::kOutOfMemoryStatus;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return RunCommandLine(argc, argv);
  return morvenix::RunOnHost(argc, argv, morvenix::Pex);
}
