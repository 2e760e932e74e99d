// SPDX-License-Identifier: MIT
// A program run as a process of a Linux system (services/process.h): the
// terminal, the clock, the sound and the POSIX files behind the contract.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "services/exit_status.h"
#include "services/host/posix_files.h"
#include "services/host/process_only.h"
#include "services/host/system_clock.h"
#include "services/host/unfinished_file.h"
#include "services/posix/file_descriptor.h"
#include "services/process.h"
#include "services/sound/device_choice.h"
#include "services/terminal/terminal_console.h"
#include "services/text.h"

namespace morvenix {
namespace {

// The run's services, for a failed allocation to put the terminal back.
HostRun* g_run = nullptr;

// A failed allocation ends the run with one line and kOutOfMemoryStatus
// instead of an exception: under a tight limit of the address space the
// runtime cannot even make the exception, and would abort. An unfinished
// output is removed, so the old file stays as it was.
void SayOutOfMemory() {
  char line[128];
  // The name, cut to leave room for ": ", the words and the line end.
  const std::string_view name = ProgramName();
  std::size_t length = std::min(name.size(), sizeof line - 3 - kOutOfMemoryWords.size());
  std::memcpy(line, name.data(), length);
  line[length++] = ':';
  line[length++] = ' ';
  std::memcpy(line + length, kOutOfMemoryWords.data(), kOutOfMemoryWords.size());
  length += kOutOfMemoryWords.size();
  line[length++] = '\n';
  (void)!write(STDERR_FILENO, line, length);
}

void OnOutOfMemory() {
  static volatile sig_atomic_t ending = 0;
  if (ending) {
    // Putting the terminal back needed memory too.
    SayOutOfMemory();
    _exit(kOutOfMemoryStatus);
  }
  ending = 1;
  unfinished_file::RemoveNow();
  // The terminal is put back first, so that the line reaches it in its
  // usual mode.
  if (g_run != nullptr) {
    g_run->tone.reset();
    g_run->console.reset();
  }
  SayOutOfMemory();
  std::exit(kOutOfMemoryStatus);
}

// What the whole process needs before anything is opened: a standard
// descriptor (0, 1, 2) found closed gets /dev/null in its place, so that no
// file opened later takes its number and its bytes; a closed pipe (SIGPIPE)
// and a file size limit (SIGXFSZ) fail the write that meets them, to be
// reported, instead of killing the process; a failed allocation ends the
// process with "NAME: out of memory" and kOutOfMemoryStatus, the terminal
// restored.
void PrepareProcess() {
  // Reads of the stand-in still find the end and writes still fail (EBADF),
  // as on the closed descriptor. One poll tells all three apart (a closed one
  // gives POLLNVAL); a look at each is left for a poll that fails.
  pollfd standard[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  const bool polled = poll(standard, std::size(standard), 0) >= 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    const bool closed =
        polled ? (standard[fd].revents & POLLNVAL) != 0 : fcntl(fd, F_GETFD) < 0 && errno == EBADF;
    if (closed) {
      int null = open("/dev/null", O_RDONLY);
      if (null >= 0 && null != fd) close(null);
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
  std::set_new_handler(OnOutOfMemory);
}

// EndProgram's end of the process: what ~HostRun would undo, in its order,
// then the exit that main's return would make.
[[noreturn]] void EndProcess(int status) {
  HostRun* run = g_run;
  g_run = nullptr;
  run->files.reset();
  run->tone.reset();
  run->clock.reset();
  run->console.reset();
  std::exit(status);
}

template <HostUse kUse>
std::unique_ptr<FileSystem> NewFiles() {
  if constexpr (kUse.opens_files) {
    return NewPosixFileSystem();
  } else {
    return NewPosixLookUps();
  }
}

template <HostUse kUse>
std::unique_ptr<ToneOutput> NewTones() {
  if constexpr (kUse.sounds) {
    return NewHostToneOutput();
  } else {
    return NewSilentToneOutput();
  }
}

}  // namespace

template <HostUse kUse>
int RunOnHost(int argc, const char* const* argv, void (*program)(Context&), OutputFormat format) {
  PrepareProcess();
  HostRun run{NewTerminalConsole(format), NewSystemClock(), NewTones<kUse>(), NewFiles<kUse>()};
  g_run = &run;
  int status = run.Run(program, CommandLineFromArguments(argc, argv), CommandLineBytes(argc, argv),
                       EndProcess);
  g_run = nullptr;
  return status;
}

template int RunOnHost<HostUse{.opens_files = true, .sounds = true}>(int, const char* const*,
                                                                     void (*)(Context&),
                                                                     OutputFormat);
template int RunOnHost<HostUse{.opens_files = true, .sounds = false}>(int, const char* const*,
                                                                      void (*)(Context&),
                                                                      OutputFormat);
template int RunOnHost<HostUse{.opens_files = false, .sounds = true}>(int, const char* const*,
                                                                      void (*)(Context&),
                                                                      OutputFormat);
template int RunOnHost<HostUse{.opens_files = false, .sounds = false}>(int, const char* const*,
                                                                       void (*)(Context&),
                                                                       OutputFormat);

int RunCommandLineOnHost(int argc, const char* const* argv, CommandLineProgram program) {
  PrepareProcess();
  std::unique_ptr<FileSystem> files = NewPosixFileSystem();
  CommandLineHost host{*files, std::string(ProgramName()), {}, {}};
  host.print = [](std::string_view text) { return WriteAll(STDOUT_FILENO, text).ToStatus(); };
  host.report = [](std::string_view message) {
    // A message may quote a name: no control byte of it reaches a terminal.
    std::string line = Printable(message) + '\n';
    (void)WriteAll(STDERR_FILENO, line);
  };
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return program(arguments, host);
}

}  // namespace morvenix
