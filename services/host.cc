// Running a program as a process on the host.
#include "services/host_tone.h"
#include "services/program.h"
#include "services/terminal_console.h"

namespace morvenix {

int RunOnHost(int argc, const char* const* argv, void (*program)(Context&)) {
  std::unique_ptr<Console> console = NewTerminalConsole();
  std::unique_ptr<Clock> clock = NewSystemClock();
  std::unique_ptr<ToneOutput> tone = NewHostToneOutput();
  Context context(*console, *clock, *tone, CommandLineFromArguments(argc, argv));
  return RunProgram([&] { program(context); });
}

}  // namespace morvenix
