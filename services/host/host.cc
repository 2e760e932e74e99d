// SPDX-License-Identifier: MIT
#include "services/host/host.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <memory>

#include "services/host/posix_files.h"
#include "services/host/system_clock.h"
#include "services/sound/device_choice.h"
#include "services/terminal/terminal_console.h"

namespace morvenix {
namespace {

// Undone in the reverse order when the run ends, however it ends: the files,
// the sound (its tail played out), the clock, and last the console, which
// puts the terminal back.
struct HostRun {
  std::unique_ptr<Console> console;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<ToneOutput> tone;
  std::unique_ptr<FileSystem> files;
};

}  // namespace

void PrepareProcess() {
  // Reads of the stand-in still find the end and writes still fail (EBADF),
  // as on the closed descriptor.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      int null = open("/dev/null", O_RDONLY);
      if (null >= 0 && null != fd) close(null);
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

int RunOnHost(int argc, const char* const* argv, void (*program)(Context&)) {
  PrepareProcess();
  HostRun run{NewTerminalConsole(), NewSystemClock(), NewHostToneOutput(), NewPosixFileSystem()};
  Context context(*run.console, *run.clock, *run.tone, *run.files,
                  CommandLineFromArguments(argc, argv));
  context.command_line_bytes = CommandLineBytes(argc, argv);
  return RunProgram([&] { program(context); });
}

}  // namespace morvenix
