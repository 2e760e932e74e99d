// SPDX-License-Identifier: MIT
// The program's name in a command line that CreateProcessW hands over as
// typed, where cmd.exe would: `vor/CLOCK` is vor with the tail "/CLOCK".
#include <gtest/gtest.h>

#include <string>

#include "services/windows/wide_text.h"
#include "tests/windows/e2e/console_run.h"

namespace morvenix::tests {
namespace {

// Sets an environment variable of this process (which children inherit)
// for the length of a test.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    wchar_t found[256];
    DWORD length = GetEnvironmentVariableW(name, found, 256);
    had_ = length > 0 && length < 256;
    if (had_) found_ = found;
    SetEnvironmentVariableW(name, value);
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, had_ ? found_.c_str() : nullptr); }

 private:
  const wchar_t* name_;
  bool had_ = false;
  std::wstring found_;
};

TEST(CommandLineTest, TheProgramsNameEndsAtABlankOrASlash) {
  if (!ConsoleRun::HasConsole()) GTEST_SKIP() << "no console";
  ConsoleRun::ClearConsole();
  // Before 1992: /CLOCK gives 1, where an empty tail would show the help.
  ScopedVariable clock(L"MORVENIX_TEST_CLOCK", L"1991-06-01 00:01:00");
  const std::wstring program = WindowsPath(VOR_CLOCK_BINARY);
  for (const wchar_t* line : {L"vor/CLOCK", L"vor /CLOCK", L"\"vor\"/CLOCK", L"VOR.EXE/clock"}) {
    std::wstring command = line;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &start, &process));
    const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    DWORD status = STILL_ACTIVE;
    GetExitCodeProcess(process.hProcess, &status);
    if (!ended) {
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    ConsoleRun::ClearConsole();
    EXPECT_TRUE(ended) << "the help, not /CLOCK: " << Narrow(line);
    EXPECT_EQ(status, 1u) << Narrow(line);
  }
}

}  // namespace
}  // namespace morvenix::tests
