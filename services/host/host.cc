// SPDX-License-Identifier: MIT
#include "services/host/host.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "services/host/posix_files.h"
#include "services/host/system_clock.h"
#include "services/sound/device_choice.h"
#include "services/terminal/terminal_console.h"

namespace morvenix {
namespace {

struct HostRun {
  std::unique_ptr<Console> console;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<ToneOutput> tone;
  std::unique_ptr<FileSystem> files;
};

// The end of the process. Unwinding the program's stack to main would cost
// more than the rest of a short run, so the sound's tail and the terminal are
// put right here and the process ends; exit() closes what is still open.
[[noreturn]] void EndProcess(int status, void* data) {
  auto* run = static_cast<HostRun*>(data);
  run->tone.reset();
  run->console.reset();
  std::exit(status);
}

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
  run.console->SetExit(EndProcess, &run);
  Context context(*run.console, *run.clock, *run.tone, *run.files,
                  CommandLineFromArguments(argc, argv));
  context.command_line_bytes = CommandLineBytes(argc, argv);
  return RunProgram([&] { program(context); });
}

}  // namespace morvenix
