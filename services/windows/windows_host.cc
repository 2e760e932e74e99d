// SPDX-License-Identifier: MIT
// A program run as a Windows process (services/process.h): the console, the
// clock, Beep and the files behind the contract, and the console put back on
// every way out.
#include <windows.h>

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "services/cp437.h"
#include "services/exit_status.h"
#include "services/process.h"
#include "services/text.h"
#include "services/windows/beep_tone.h"
#include "services/windows/command_tail.h"
#include "services/windows/console_guard.h"
#include "services/windows/handle_output.h"
#include "services/windows/wide_text.h"
#include "services/windows/windows_clock.h"
#include "services/windows/windows_console.h"
#include "services/windows/windows_files.h"

namespace morvenix {
namespace {

// The status of a program that Ctrl-C or Ctrl-Break ended, as cmd.exe
// knows it (STATUS_CONTROL_C_EXIT, -1073741510 in ERRORLEVEL).
constexpr UINT kInterruptedStatus = 0xC000013A;

// Runs on a thread of its own while the program's thread goes on: the
// unfinished output goes first, then the console is put back, once, and
// the process ends while this thread holds both, so that the program can
// neither make a file nor touch the console again.
BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      EndFileWrites();
      PutBackForEnd();
      ExitProcess(kInterruptedStatus);
    default:
      return FALSE;
  }
}

void PrepareProcess() {
  // A drive with no disk in it is an error to report, not a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

}  // namespace

// The Windows console's programs write DOS text: `format` is not used there.
// They are linked wholly statically and start alike whatever they use: each
// gets the whole file system, and a program that sounds no tone a silent one.
template <HostUse kUse>
int RunOnHost(int /*argc*/, const char* const* /*argv*/, void (*program)(Context&),
              OutputFormat /*format*/) {
  PrepareProcess();
  HostRun run{NewWindowsConsole(), NewWindowsClock(),
              kUse.sounds ? NewHostBeepToneOutput() : NewSilentToneOutput(),
              NewWindowsFileSystem()};
  // The tail as Windows hands it over, quotes and all, as on DOS.
  const std::string tail = Narrow(CommandTail(GetCommandLineW()));
  return run.Run(program, Utf8ToCp437(tail), HostTailBytes(tail));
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

int RunCommandLineOnHost(int /*argc*/, const char* const* /*argv*/, CommandLineProgram program) {
  PrepareProcess();
  std::unique_ptr<FileSystem> files = NewWindowsFileSystem();
  const Text name(ProgramName());
  CommandLineHost host{*files, name, {}, {}};
  HandleOutput output(STD_OUTPUT_HANDLE);
  HandleOutput errors(STD_ERROR_HANDLE);
  host.print = [&](std::string_view text) {
    if (output.Write(text) && output.Flush()) return Status::Ok();
    return Status::Failure(output.FailureReason(),
                           output.ReaderLeft() ? Status::Kind::kReaderLeft : Status::Kind::kOther);
  };
  host.report = [&](std::string_view message) {
    // A message may quote a name: no control byte of it reaches a console.
    std::string line = Printable(message) + "\r\n";
    errors.Write(line);
    errors.Flush();
  };
  try {
    // The arguments as the C runtime splits the command line, in UTF-8: the
    // file names they give keep their own characters.
    std::vector<std::string> arguments = CommandLineArguments();
    return program(arguments, host);
  } catch (const std::bad_alloc&) {
    host.report(name + ": " + std::string(kOutOfMemoryWords));
    return kOutOfMemoryStatus;
  }
}

}  // namespace morvenix
