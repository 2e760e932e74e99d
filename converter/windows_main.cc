// SPDX-License-Identifier: MIT
// pex on Windows, as main.cc on Linux: with no arguments the dialogue on the
// console; with any, the filter of the command line, which touches no
// console: no mode, no screen, no sound.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "converter/command_line.h"
#include "converter/pex.h"
#include "services/exit_status.h"
#include "services/host/host.h"
#include "services/windows/handle_output.h"
#include "services/windows/wide_text.h"
#include "services/windows/windows_files.h"

namespace {

int RunCommandLine() {
  morvenix::PrepareProcess();
  std::unique_ptr<morvenix::FileSystem> files = morvenix::NewWindowsFileSystem();
  const morvenix::Text program = morvenix::ProgramName();
  morvenix::CommandLineHost host{*files, program, {}, {}};
  morvenix::HandleOutput output(STD_OUTPUT_HANDLE);
  morvenix::HandleOutput errors(STD_ERROR_HANDLE);
  host.print = [&](std::string_view text) { return output.Write(text) && output.Flush(); };
  host.report = [&](std::string_view message) {
    // A message may quote a name: no control byte of it reaches a console.
    std::string line;
    for (char c : message) {
      auto byte = static_cast<unsigned char>(c);
      line += byte < 32 || byte == 127 ? '?' : c;
    }
    line += "\r\n";
    errors.Write(line);
    errors.Flush();
  };
  try {
    // The arguments as the C runtime splits the command line, in UTF-8: the
    // file names they give keep their own characters.
    std::vector<std::string> arguments = morvenix::CommandLineArguments();
    return morvenix::PexCommandLine(arguments, host);
  } catch (const std::bad_alloc&) {
    host.report(program + ": out of memory");
    return morvenix::kOutOfMemoryStatus;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return RunCommandLine();
  return morvenix::RunOnHost(argc, argv, morvenix::Pex);
}
