// SPDX-License-Identifier: MIT
#include "services/windows/system_words.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "services/process.h"

namespace morvenix {
namespace {

// Emptiness is ruled out first because back() needs at least one character. A carriage return is
// looked for anywhere, not just at the end.
TEST(SystemWordsTest, HaveNoFullStopOrLineEnd) {
  Text words = SystemWords(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(words.empty());
  EXPECT_NE(words.back(), '.');
  EXPECT_NE(words.back(), '\n');
  EXPECT_EQ(words.find('\r'), Text::npos);
}

// Either slash ends the folder part, and only a final .exe is dropped, in any case: "vor.test.exe"
// keeps its inner dot.
TEST(SystemWordsTest, TheProgramsNameIsItsExecutablesInSmallLetters) {
  struct Case {
    const wchar_t* path;
    const char* name;
  } cases[] = {
      {L"C:\\Tools\\PEX.EXE", "pex"},
      {L"vor.exe", "vor"},
      {L"C:/Tools.d/Colors.exe", "colors"},
      {L"\\\\?\\C:\\Program Files\\vor.test.exe", "vor.test"},
      {L"D:\\bin\\vor", "vor"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramNameOf(c.path), c.name) << c.name;
  // This process's own, the same on every call.
  EXPECT_EQ(ProgramName(), "windows_test");
  // Compares addresses, not text: both calls must return the same storage.
  EXPECT_EQ(ProgramName().data(), ProgramName().data());
}

}  // namespace
}  // namespace morvenix
