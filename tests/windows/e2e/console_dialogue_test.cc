// SPDX-License-Identifier: MIT
// pex's dialogue on the Windows console: answers typed with the console's
// own line editing, the overwrite question as one key, the conversion byte
// for byte.
#include <gtest/gtest.h>

#include <string>

#include "services/windows/wide_text.h"
#include "tests/support/count.h"
#include "tests/support/reference_conversion.h"
#include "tests/windows/e2e/console_run.h"

namespace morvenix::tests {
namespace {

// Each test starts the pex binary in a scratch folder on the console that the test shares with it,
// waits until a prompt is on the screen, types the answer, and compares menu.asc with the
// reference conversion of these bytes. The screen is the one sign of how far the program has come,
// so the steps are paced by WaitUntil with Shows or Count. An empty answer to the first question
// ends the program.
const std::string kMenu =
    "\xC9\xCD\xCD\xBB\r\n\xBA ok \xBA\r\n\xC8\xCD\xCD\xBC\r\n\xB0\xB1\xB2\xDB tab\there\r\n";

class ConsoleDialogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ConsoleRun::HasConsole()) GTEST_SKIP() << "no console";
    ConsoleRun::ClearConsole();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"mvx-dlg" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    Write(L"menu.txt", kMenu);
  }
  void TearDown() override {
    for (const wchar_t* name : {L"menu.txt", L"menu.asc"}) DeleteFileW(File(name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::wstring File(const std::wstring& name) const { return folder_ + L"\\" + name; }
  void Write(const std::wstring& name, const std::string& bytes) {
    HANDLE file =
        CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(file);
  }
  std::string Read(const std::wstring& name) {
    HANDLE file = CreateFileW(File(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    return bytes.substr(0, got);
  }
  static bool Shows(const std::string& text) {
    return ConsoleRun::Read().Text().find(text) != std::string::npos;
  }
  // How often the screen shows `text`.
  static int Count(const std::string& text) {
    return tests::Count(ConsoleRun::Read().Text(), text);
  }

  std::wstring folder_;
};

TEST_F(ConsoleDialogueTest, TypedAnswersConvertTheFile) {
  ConsoleRun pex(PEX_BINARY, L"", L"", folder_);
  ASSERT_TRUE(WaitUntil([] { return Shows(" File to Convert [or /T]: "); }))
      << ConsoleRun::Read().Text();
  // Typed with a mistake that the console's own editing takes back.
  ConsoleRun::Type(L"menu.tx\bxt\r");
  ASSERT_TRUE(WaitUntil([] { return Shows(" File to Save to: "); })) << ConsoleRun::Read().Text();
  ConsoleRun::Type(L"menu.asc\r");
  // Converted: the dialogue asks for the next file.
  ASSERT_TRUE(WaitUntil([] { return Count("File to Convert [or /T]: ") == 2; }))
      << ConsoleRun::Read().Text();
  ConsoleRun::Type(L"\r");
  ASSERT_TRUE(pex.WaitForExit()) << ConsoleRun::Read().Text();
  EXPECT_EQ(pex.ExitStatus(), 0u);
  EXPECT_EQ(Read(L"menu.asc"), ReferenceConversion(kMenu));
  // What was typed is on the screen as it was used.
  EXPECT_TRUE(Shows(" File to Convert [or /T]: menu.txt")) << ConsoleRun::Read().Text();
  EXPECT_TRUE(Shows(" File to Save to: menu.asc")) << ConsoleRun::Read().Text();
}

TEST_F(ConsoleDialogueTest, ALineLongerThan127IsRefusedWithTheBellAndAskedAgain) {
  ConsoleRun pex(PEX_BINARY, L"", L"", folder_);
  ASSERT_TRUE(WaitUntil([] { return Shows(" File to Convert [or /T]: "); }))
      << ConsoleRun::Read().Text();
  ConsoleRun::Type(L"menu.txt\r");
  ASSERT_TRUE(WaitUntil([] { return Shows(" File to Save to: "); })) << ConsoleRun::Read().Text();
  // 130 characters: the screen showed them all, so no file of the first 127.
  const std::wstring long_name = std::wstring(126, L'n') + L".asc";
  ConsoleRun::Type(long_name + L"\r");
  // Asked again in the same place: the prompt with nothing after it.
  ASSERT_TRUE(WaitUntil([] {
    return !Shows("nnnnnnnnnn") && Count(" File to Save to: ") == 1 &&
           ConsoleRun::Read().cursor_column == 19;
  })) << ConsoleRun::Read().Text();
  ConsoleRun::Type(L"menu.asc\r");
  ASSERT_TRUE(WaitUntil([] { return Count("File to Convert [or /T]: ") == 2; }))
      << ConsoleRun::Read().Text();
  ConsoleRun::Type(L"\r");
  ASSERT_TRUE(pex.WaitForExit()) << ConsoleRun::Read().Text();
  EXPECT_EQ(Read(L"menu.asc"), ReferenceConversion(kMenu));
  EXPECT_EQ(Read(long_name.substr(0, 127)), "<missing>");
  EXPECT_TRUE(Shows(" File to Save to: menu.asc")) << ConsoleRun::Read().Text();
}

TEST_F(ConsoleDialogueTest, AnswersTypedBeforeTheProgramStartsAreTakenInOrder) {
  // The keys wait in the console's input buffer until the program reads them. SetUp has already
  // flushed that buffer; clearing the console after this line would lose them.
  ConsoleRun::Type(L"menu.txt\rmenu.asc\r");
  ConsoleRun pex(PEX_BINARY, L"", L"", folder_);
  ASSERT_TRUE(WaitUntil([] { return Count("File to Convert [or /T]: ") == 2; }))
      << ConsoleRun::Read().Text();
  ConsoleRun::Type(L"\r");
  ASSERT_TRUE(pex.WaitForExit()) << ConsoleRun::Read().Text();
  EXPECT_EQ(Read(L"menu.asc"), ReferenceConversion(kMenu));
  EXPECT_TRUE(Shows(" File to Convert [or /T]: menu.txt")) << ConsoleRun::Read().Text();
  EXPECT_TRUE(Shows(" File to Save to: menu.asc")) << ConsoleRun::Read().Text();
}

TEST_F(ConsoleDialogueTest, TheOverwriteQuestionTakesOneKey) {
  Write(L"menu.asc", "keep\r\n");
  // T has to come first: it must leave "keep" in place, and O then replaces it.
  for (wchar_t key : {L'T', L'O'}) {
    // Removes the prompts of the round before, which Count would otherwise include.
    ConsoleRun::ClearConsole();
    ConsoleRun pex(PEX_BINARY, L"", L"", folder_);
    // Each answer once its prompt is there, so that a failure shows where
    // the dialogue stopped.
    ASSERT_TRUE(WaitUntil([] { return Shows(" File to Convert [or /T]: "); }));
    ConsoleRun::Type(L"menu.txt\r");
    ASSERT_TRUE(WaitUntil([] { return Shows(" File to Save to: "); }));
    ConsoleRun::Type(L"menu.asc\r");
    ASSERT_TRUE(WaitUntil([] { return Shows("already exists. (O)verwrite, (T)ry again? : "); }))
        << ConsoleRun::Read().Text();
    // No Enter follows, so the question must be satisfied by the key alone.
    ConsoleRun::Type(std::wstring(1, key));
    if (key == L'T') {
      // Try again: another name to save to, which an empty answer gives up.
      ASSERT_TRUE(WaitUntil([] { return Count(" File to Save to: ") == 2; }))
          << ConsoleRun::Read().Text();
      ConsoleRun::Type(L"\r");
    }
    // Accepts either course after the answer: the program ends, or it asks for another file and
    // needs an empty answer to end.
    ASSERT_TRUE(WaitUntil([&] { return pex.Exited() || Count("File to Convert [or /T]: ") == 2; }))
        << ConsoleRun::Read().Text();
    if (!pex.Exited()) ConsoleRun::Type(L"\r");
    ASSERT_TRUE(pex.WaitForExit()) << ConsoleRun::Read().Text();
    EXPECT_EQ(pex.ExitStatus(), 0u);
    EXPECT_EQ(Read(L"menu.asc"), key == L'T' ? "keep\r\n" : ReferenceConversion(kMenu));
  }
}

}  // namespace
}  // namespace morvenix::tests
