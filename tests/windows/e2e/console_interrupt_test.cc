// SPDX-License-Identifier: MIT
// Ctrl-C on the Windows console: the program ends with the status cmd.exe
// expects of an interrupted one, the console restored, the file it was
// replacing as it was and no hidden file left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/windows/wide_text.h"
#include "tests/windows/e2e/console_run.h"

namespace morvenix::tests {
namespace {

constexpr DWORD kInterrupted = 0xC000013A;

// This test's own process shares the console and gets each Ctrl-C too.
BOOL WINAPI KeepRunning(DWORD) { return TRUE; }

class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"mvx-int" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    for (const std::wstring& name : Entries()) DeleteFileW((path_ + L"\\" + name).c_str());
    RemoveDirectoryW(path_.c_str());
  }
  const std::wstring& path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }
  std::vector<std::wstring> Entries() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }
  std::string Read(const std::wstring& name) const {
    HANDLE file = CreateFileW(File(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    return bytes.substr(0, got);
  }
  void Write(const std::wstring& name, const std::string& bytes, LONGLONG size = 0) const {
    HANDLE file =
        CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    if (size > 0) {
      // A long input of zeros that takes no disk where the file system is
      // sparse: the conversion runs for seconds, to be interrupted.
      LARGE_INTEGER end{};
      end.QuadPart = size;
      SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
      SetEndOfFile(file);
    }
    CloseHandle(file);
  }

 private:
  std::wstring path_;
};

TEST(ConsoleInterruptTest, CtrlCInAConversionLeavesTheOldFileAndNoOther) {
  if (!ConsoleRun::HasConsole()) GTEST_SKIP() << "no console";
  ConsoleRun::ClearConsole();
  SetConsoleCtrlHandler(KeepRunning, TRUE);
  const DWORD mode = ConsoleRun::InputMode();
  ScratchFolder folder;
  folder.Write(L"old.txt", "old content\r\n");
  folder.Write(L"big.txt", "\xC9\xCD\xBB\r\n", LONGLONG{8} << 30);
  ConsoleRun pex(PEX_BINARY, L"", L"", folder.path());
  ConsoleRun::Type(L"big.txt\r");
  ConsoleRun::Type(L"old.txt\r");
  // The overwrite question takes one key.
  ConsoleRun::Type(L"O");
  auto hidden = [&] { return folder.Entries().size() == 3; };
  ASSERT_TRUE(WaitUntil(hidden)) << ConsoleRun::Read().Text();
  // A person watching is shown how far the conversion has come, after the
  // cursor ("  3%").
  ASSERT_TRUE(WaitUntil([] {
    std::string screen = ConsoleRun::Read().Text();
    std::size_t working = screen.find(" > Working");
    return working != std::string::npos && screen.find('%', working) != std::string::npos;
  })) << ConsoleRun::Read().Text();
  ConsoleRun::PressCtrlC();
  ASSERT_TRUE(pex.WaitForExit()) << ConsoleRun::Read().Text();
  EXPECT_EQ(pex.ExitStatus(), kInterrupted);
  std::vector<std::wstring> left = folder.Entries();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::wstring>{L"big.txt", L"old.txt"}));
  EXPECT_EQ(folder.Read(L"old.txt"), "old content\r\n");
  EXPECT_TRUE(ConsoleRun::Read().cursor_visible);
  EXPECT_EQ(ConsoleRun::InputMode(), mode);
  EXPECT_EQ(ConsoleRun::Attribute(), 7);
  SetConsoleCtrlHandler(KeepRunning, FALSE);
}

TEST(ConsoleInterruptTest, CtrlCAtAKeyWaitRestoresTheConsole) {
  if (!ConsoleRun::HasConsole()) GTEST_SKIP() << "no console";
  ConsoleRun::ClearConsole();
  SetConsoleCtrlHandler(KeepRunning, TRUE);
  const DWORD mode = ConsoleRun::InputMode();
  ConsoleRun vor(VOR_BINARY, L"");
  // The first help page hides the cursor and waits for a key.
  ASSERT_TRUE(WaitUntil([] { return !ConsoleRun::Read().cursor_visible; }));
  ConsoleRun::PressCtrlC();
  ASSERT_TRUE(vor.WaitForExit());
  EXPECT_EQ(vor.ExitStatus(), kInterrupted);
  EXPECT_TRUE(ConsoleRun::Read().cursor_visible);
  EXPECT_EQ(ConsoleRun::InputMode(), mode);
  EXPECT_EQ(ConsoleRun::Attribute(), 7);
  SetConsoleCtrlHandler(KeepRunning, FALSE);
}

TEST(ConsoleInterruptTest, CtrlCInALineReadEndsTheRunNotTheDialogue) {
  if (!ConsoleRun::HasConsole()) GTEST_SKIP() << "no console";
  ConsoleRun::ClearConsole();
  SetConsoleCtrlHandler(KeepRunning, TRUE);
  const DWORD mode = ConsoleRun::InputMode();
  ScratchFolder folder;
  ConsoleRun pex(PEX_BINARY, L"", L"", folder.path());
  // The console's line editing is reading the first answer.
  ASSERT_TRUE(WaitUntil([] {
    return ConsoleRun::Read().Text().find(" File to Convert [or /T]: ") != std::string::npos &&
           (ConsoleRun::InputMode() & ENABLE_LINE_INPUT) != 0;
  })) << ConsoleRun::Read().Text();
  ConsoleRun::PressCtrlC();
  ASSERT_TRUE(pex.WaitForExit()) << ConsoleRun::Read().Text();
  // Interrupted, not a dialogue ended by an empty answer (status 0).
  EXPECT_EQ(pex.ExitStatus(), kInterrupted);
  EXPECT_TRUE(ConsoleRun::Read().cursor_visible);
  EXPECT_EQ(ConsoleRun::InputMode(), mode);
  EXPECT_TRUE(folder.Entries().empty());
  SetConsoleCtrlHandler(KeepRunning, FALSE);
}

}  // namespace
}  // namespace morvenix::tests
