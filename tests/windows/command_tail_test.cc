// SPDX-License-Identifier: MIT
#include "services/windows/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/windows/wide_text.h"

namespace morvenix {
namespace {

// Checks the three steps that take a Windows command line apart: cutting off the program's name,
// splitting the rest into arguments, and turning backslashes into slashes for the host. Each test
// compares literal inputs with the exact text expected.
TEST(CommandTailTest, BackslashesBecomeTheContractsSeparatorWordByWord) {
  // Among words that change, one in the system's own form is kept as typed.
  EXPECT_EQ(HostTailBytes("/REN \\\\?\\C:\\a.txt yymmdd logs\\b"),
            "/REN \\\\?\\C:\\a.txt yymmdd logs/b");
  // The quotes keep "My Files" inside one word, so its prefix covers the path to the end; the next
  // word is judged afresh.
  EXPECT_EQ(HostTailBytes("\"\\\\?\\C:\\My Files\\a.txt\" b\\c"),
            "\"\\\\?\\C:\\My Files\\a.txt\" b/c");
}

TEST(CommandTailTest, KeepsQuotesAfterTheProgramsName) {
  struct Case {
    const wchar_t* line;
    const wchar_t* tail;
  } cases[] = {
      {L"vor /FILE hh:mm", L"/FILE hh:mm"},
      {L"\"C:\\Program Files\\vor.exe\" /FILE \"a  b\" ", L"/FILE \"a  b\" "},
      {L"vor.exe  \t  x", L"x"},
      {L"vor", L""},
      {L"\"vor\"", L""},
      {L"vor \"", L"\""},
      // DOS ended the name at a "/" too.
      {L"vor/CLOCK", L"/CLOCK"},
      {L"vor.exe/FILE hh:mm", L"/FILE hh:mm"},
      {L"\"C:\\Tools\\vor.exe\"/CLOCK", L"/CLOCK"},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandTail(c.line), c.tail) << Narrow(c.line);
}

// Backslashes are special only before a quote: two and a quote give one backslash and open the
// quoted part, one and a quote give a plain quote. A doubled quote inside quotes gives one.
TEST(CommandTailTest, ArgumentsSplitAsTheCRuntimeSplitsThem) {
  struct Case {
    const wchar_t* tail;
    std::vector<std::wstring> arguments;
  } cases[] = {
      {L"menu.txt out.txt", {L"menu.txt", L"out.txt"}},
      {L"  --dos\t menu.txt  ", {L"--dos", L"menu.txt"}},
      {L"\"My Documents\\menu.txt\" -", {L"My Documents\\menu.txt", L"-"}},
      {L"C:\\dir\\ a\\\\\"b c\"", {L"C:\\dir\\", L"a\\b c"}},
      {L"say\\\"hi\\\" x", {L"say\"hi\"", L"x"}},
      {L"\"\"", {L""}},
      {L"\"a\"\"b\"", {L"a\"b"}},
      {L"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitArguments(c.tail), c.arguments) << Narrow(c.tail);
}

}  // namespace
}  // namespace morvenix
