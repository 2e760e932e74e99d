// SPDX-License-Identifier: MIT
// The Windows console as a program sees it with its standard handles on
// pipes: what lines and names it gives, and what reaches standard output.
#include "services/windows/windows_console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "services/program.h"
#include "tests/windows/std_handle.h"

namespace morvenix {
namespace {

using tests::PipedStdHandle;

TEST(WindowsConsoleTest, PipedLinesGiveTheirTextAndTheNamesTheFileSystemGets) {
  PipedStdHandle input(STD_INPUT_HANDLE);
  PipedStdHandle output(STD_OUTPUT_HANDLE);
  input.Send("logs\\menu.txt\r\ncaf\xC3\xA9.txt\n\x82t\xE9\n");
  input.CloseOther();
  auto console = NewWindowsConsole();
  EXPECT_FALSE(console->KeyboardIsTerminal());
  // Shown as typed; for the file system "\" is the separator the DOS name
  // rules split at.
  EXPECT_EQ(console->ReadLine(), "logs\\menu.txt");
  EXPECT_EQ(console->LineHostBytes(), "logs/menu.txt");
  EXPECT_EQ(console->ReadLine(), "caf\x82.txt");
  EXPECT_EQ(console->LineHostBytes(), "caf\xC3\xA9.txt");
  // Code page 437 bytes that are no UTF-8 name the file their glyphs spell.
  EXPECT_EQ(console->ReadLine(), "\x82t\xE9");
  EXPECT_EQ(console->LineHostBytes(), "\xC3\xA9t\xCE\x98");
  EXPECT_EQ(console->ReadLine(), "");
  console->FlushOutput();
  // Nothing echoed a piped line: the redirected output gets a line end each.
  EXPECT_EQ(output.Received(), "\r\n\r\n\r\n\r\n");
}

TEST(WindowsConsoleTest, APipedLineIsCutTo127Characters) {
  PipedStdHandle input(STD_INPUT_HANDLE);
  PipedStdHandle output(STD_OUTPUT_HANDLE);
  input.Send(std::string(200, 'x') + "\nnext\n");
  input.CloseOther();
  auto console = NewWindowsConsole();
  EXPECT_EQ(console->ReadLine(), std::string(127, 'x'));
  EXPECT_EQ(console->LineHostBytes(), std::string(127, 'x'));
  EXPECT_EQ(console->ReadLine(), "next");
}

TEST(WindowsConsoleTest, RedirectedOutputGetsTheProgramsBytes) {
  PipedStdHandle input(STD_INPUT_HANDLE);
  PipedStdHandle output(STD_OUTPUT_HANDLE);
  input.CloseOther();
  auto console = NewWindowsConsole();
  console->PrintLine("\xC9\xCD\xBB backup done");
  console->PrintText("\x01\x1B");
  console->FlushOutput();
  EXPECT_EQ(output.Received(), "\xC9\xCD\xBB backup done\r\n\x01\x1B");
  EXPECT_FALSE(console->OutputFailed());
}

TEST(WindowsConsoleTest, AWriteThatFailsEndsWith74AndOneLineOnStandardError) {
  PipedStdHandle input(STD_INPUT_HANDLE);
  PipedStdHandle errors(STD_ERROR_HANDLE);
  input.CloseOther();
  HANDLE refusing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  HANDLE found = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, refusing);
  int status = RunProgram([] {
    auto console = NewWindowsConsole();
    console->PrintLine("lost");
    console->EndProgram(0);
  });
  SetStdHandle(STD_OUTPUT_HANDLE, found);
  CloseHandle(refusing);
  EXPECT_EQ(status, kOutputFailedStatus);
  std::string line = errors.Received();
  EXPECT_EQ(line.rfind("windows_test: cannot write standard output: ", 0), 0u) << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
}

}  // namespace
}  // namespace morvenix
