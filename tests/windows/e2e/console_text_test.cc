// SPDX-License-Identifier: MIT
// Printed text on the Windows console from every program and every output
// that is the console: its glyphs whatever the console's code page, in the
// normal colour whatever attribute the console had, which is put back.
#include <gtest/gtest.h>

#include <string>

#include "services/windows/wide_text.h"
#include "tests/windows/e2e/console_run.h"

namespace morvenix::tests {
namespace {

// Code page 437: "café ── naïve" with its box drawings, which pex makes "--".
const std::string kAccented = "caf\x82 \xC4\xC4 na\x8Bve\r\n";

class ConsoleTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ConsoleRun::HasConsole()) GTEST_SKIP() << "no console";
    ConsoleRun::ClearConsole();
    code_page_ = GetConsoleOutputCP();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"mvx-txt" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    HANDLE file = CreateFileW((folder_ + L"\\acc.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(file, kAccented.data(), static_cast<DWORD>(kAccented.size()), &done, nullptr);
    CloseHandle(file);
  }
  void TearDown() override {
    SetConsoleOutputCP(code_page_);
    ConsoleRun::SetAttribute(7);
    DeleteFileW((folder_ + L"\\acc.txt").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  UINT code_page_ = 0;
  std::wstring folder_;
};

TEST_F(ConsoleTextTest, GlyphsInTheNormalColourWhateverTheCodePageAndAttribute) {
  struct Case {
    const char* name;
    const char* program;
    std::wstring tail;
    std::string shown;  // UTF-8, at the start of the first row
  } cases[] = {
      {"vor's printed text", VOR_BINARY, L"/FILE caf\u00E9 ok", "caf\xC3\xA9 ok"},
      {"pex to standard output", PEX_BINARY, L"acc.txt", "caf\xC3\xA9 -- na\xC3\xAFve"},
      {"pex into CON", PEX_BINARY, L"acc.txt con", "caf\xC3\xA9 -- na\xC3\xAFve"},
  };
  for (UINT code_page : {65001u, 850u}) {
    for (const Case& c : cases) {
      ConsoleRun::ClearConsole();
      SetConsoleOutputCP(code_page);
      // As `color 4E` leaves it: yellow on red.
      ConsoleRun::SetAttribute(0x4E);
      ConsoleRun run(c.program, c.tail, L"", folder_);
      ASSERT_TRUE(run.WaitForExit()) << c.name;
      EXPECT_EQ(run.ExitStatus(), 0u) << c.name;
      ConsoleScreen screen = ConsoleRun::Read();
      const std::string row = screen.RowText(1);
      EXPECT_EQ(row.substr(0, c.shown.size()), c.shown) << c.name << ", code page " << code_page;
      const std::size_t characters = Widen(c.shown).size();
      for (std::size_t column = 0; column < characters; ++column) {
        EXPECT_EQ(screen.colours[0][column], 7)
            << c.name << ", code page " << code_page << ", column " << column + 1;
      }
      // The attribute found is the console's again.
      EXPECT_EQ(ConsoleRun::Attribute(), 0x4E) << c.name;
      EXPECT_EQ(GetConsoleOutputCP(), code_page) << c.name;
    }
  }
}

}  // namespace
}  // namespace morvenix::tests
