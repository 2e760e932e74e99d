// Running a program as a process on the host.
#include <cstdlib>

#include "services/host_tone.h"
#include "services/program.h"
#include "services/terminal_console.h"

namespace morvenix {
namespace {

struct HostRun {
  std::unique_ptr<Console> console;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<ToneOutput> tone;
};

// The end of the process. Unwinding the program's stack to main would cost
// more than the rest of a short run, so the sound's tail and the terminal are
// put right here and the process ends; exit() closes the channels' files.
[[noreturn]] void EndProcess(int status, void* data) {
  auto* run = static_cast<HostRun*>(data);
  run->tone.reset();
  run->console.reset();
  std::exit(status);
}

}  // namespace

int RunOnHost(int argc, const char* const* argv, void (*program)(Context&)) {
  HostRun run{NewTerminalConsole(), NewSystemClock(), NewHostToneOutput()};
  run.console->SetExit(EndProcess, &run);
  Context context(*run.console, *run.clock, *run.tone, CommandLineFromArguments(argc, argv));
  return RunProgram([&] { program(context); });
}

}  // namespace morvenix
