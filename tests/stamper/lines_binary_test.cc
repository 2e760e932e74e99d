// SPDX-License-Identifier: MIT
// The real binary without a terminal: each log and file line byte for byte,
// with standard output redirected into a file by the shell and into a pipe.
#include <gtest/gtest.h>

#include "tests/stamper/vor_runs.h"
#include "tests/support/frozen_clock.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

struct LineCase {
  std::vector<std::string> arguments;
  const char* bytes;  // at Thursday 5 March 1992, 14:07:09
};

const LineCase kLineCases[] = {
    {{"/FILE", "Backup", "done", "mm-dd-yy"}, "Backup done 03-05-92\r\n"},
    {{"/FILE"}, "\r\n"},
    {{"/file", "Hello World"}, "Hello World\r\n"},
    {{"/RA", "}", "MyProg", "started"}, "> 05-Mar 14:07:09 MyProg started\r\n"},
    {{"/RA"}, " 05-Mar 14:07:09 \r\n"},
    {{"/RA", "}}x"}, "> 05-Mar 14:07:09 x\r\n"},
    {{"/RA", "!Text"}, "! 05-Mar 14:07:09 ext\r\n"},
    {{"/FD", "}", "MyProg", "started"}, "\r\n> 14:07:09  MyProg started\r\n"},
    {{"/FD"}, "\r\n 14:07:09  \r\n"},
    {{"/FD", "}", "Polled", "at", "hh:mm"}, "\r\n> 14:07:09  Polled at 14:07\r\n"},
    {{"/FD", "DATE", "2.50"}, "\r\n----------  Thu 05 Mar 92, FD 2.50\r\n"},
    {{"/FD", "DATE"}, "\r\n----------  Thu 05 Mar 92, FD 2.02\r\n"},
    {{"/fd", "date"}, "\r\n----------  Thu 05 Mar 92, FD 2.02\r\n"},
    {{"/FD", "DATE2.50"}, "\r\n----------  Thu 05 Mar 92, FD .50\r\n"},
    {{"/FILE", "ddddddddd mmmmmmmmm dd, yyyy hh:mm -m yy.jjj"},
     "Thursday March 05, 1992  2:07 pm 92.065\r\n"},
    // Arguments arrive in UTF-8 and leave as code page 437: the centred dot.
    {{"/FILE", "@d\xC2\xB7@m"},
     "05\xFA"
     "03\r\n"},
};

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
  return joined;
}

TEST(LinesBinaryTest, ExactBytesIntoAFile) {
  for (const LineCase& c : kLineCases) {
    RunResult result = RunVor({.arguments = c.arguments});
    EXPECT_EQ(result.output, c.bytes) << Joined(c.arguments);
    EXPECT_EQ(result.status, 0) << Joined(c.arguments);
    EXPECT_EQ(result.errors, "") << Joined(c.arguments);
  }
}

TEST(LinesBinaryTest, ExactBytesIntoAPipe) {
  FrozenClock clock(kExampleInstant);
  for (const LineCase& c : kLineCases) {
    RunOptions options;
    options.arguments = c.arguments;
    options.environment = clock.environment();
    options.close_input = true;
    RunResult result = RunBinary(VOR_BINARY, options);
    EXPECT_EQ(result.output, c.bytes) << Joined(c.arguments);
    EXPECT_EQ(result.status, 0) << Joined(c.arguments);
    EXPECT_EQ(result.errors, "") << Joined(c.arguments);
  }
}

// VOR_OUTPUT=unix: today's logs, UTF-8 with LF line ends, for every kind of
// printed line; unset or dos, the DOS bytes; any other value is ignored with
// one warning line.
TEST(LinesBinaryTest, VorOutputChoosesTheFormatOfPrintedLines) {
  // The report of a rename without its new name, as it stands in UTF-8.
  RunResult dos_rename = RunVor({.arguments = {"/REN", "a.txt"}});
  std::string rename_report;
  for (std::size_t i = 0; i < dos_rename.output.size(); ++i) {
    if (dos_rename.output.compare(i, 2, "\r\n") == 0) continue;
    rename_report += dos_rename.output[i];
  }
  ASSERT_NE(rename_report.find("a.txt"), std::string::npos) << dos_rename.output;
  struct FormatCase {
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    std::string bytes;
    std::string errors;
  };
  const FormatCase cases[] = {
      {"unix, /FILE",
       {"VOR_OUTPUT=unix"},
       {"/FILE", "Temp 20° ½ └─ hh:mm"},
       "Temp 20° ½ └─ 14:07\n",
       ""},
      {"unix, /RA", {"VOR_OUTPUT=unix"}, {"/RA", "}", "Grüße"}, "> 05-Mar 14:07:09 Grüße\n", ""},
      {"unix, /FD", {"VOR_OUTPUT=unix"}, {"/FD", "}", "x"}, "\n> 14:07:09  x\n", ""},
      {"unix, /FD DATE",
       {"VOR_OUTPUT=unix"},
       {"/FD", "DATE"},
       "\n----------  Thu 05 Mar 92, FD 2.02\n",
       ""},
      {"unix, /REN", {"VOR_OUTPUT=unix"}, {"/REN", "a.txt"}, rename_report, ""},
      {"unix, placed text printed",
       {"VOR_OUTPUT=unix"},
       {"0", "0", "0", "Größe", "hh:mm"},
       "Größe 14:07\n",
       ""},
      {"UNIX in capitals", {"VOR_OUTPUT=UNIX"}, {"/FILE", "é"}, "é\n", ""},
      {"dos", {"VOR_OUTPUT=dos"}, {"/FILE", "é ½"}, "\x82 \xab\r\n", ""},
      {"unset", {}, {"/FILE", "é ½"}, "\x82 \xab\r\n", ""},
      {"another value",
       {"VOR_OUTPUT=mac"},
       {"/FILE", "é"},
       "\x82\r\n",
       "vor: VOR_OUTPUT='mac' is neither 'unix' nor 'dos'; it is ignored\n"},
  };
  for (const FormatCase& c : cases) {
    RunResult result = RunVor({.arguments = c.arguments, .environment = c.environment});
    EXPECT_EQ(result.output, c.bytes) << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.errors, c.errors) << c.name;
  }
}

// The command tail is taken whole, however long: no text is cut short.
TEST(LinesBinaryTest, LongTextsAreTakenWhole) {
  const std::string text(70000, 'x');
  struct LongCase {
    std::vector<std::string> arguments;
    std::string bytes;
  };
  const LongCase cases[] = {
      {{"/FILE", text}, text + "\r\n"},
      {{"/RA", "}", text}, "> 05-Mar 14:07:09 " + text + "\r\n"},
  };
  for (const LongCase& c : cases) {
    RunResult result = RunVor({.arguments = c.arguments});
    EXPECT_EQ(result.output.size(), c.bytes.size()) << c.arguments.front();
    EXPECT_TRUE(result.output == c.bytes) << c.arguments.front();
    EXPECT_EQ(result.status, 0) << c.arguments.front();
  }
}

TEST(LinesBinaryTest, AppendsToALogFile) {
  TempDir dir;
  dir.Write("log", "old line\r\n");
  RunVor({.arguments = {"/FD", "DATE"}, .output_target = dir.File("log"), .append = true});
  RunVor({.arguments = {"/FD", "}", "MyProg", "started"},
          .output_target = dir.File("log"),
          .append = true});
  EXPECT_EQ(dir.Read("log"),
            "old line\r\n"
            "\r\n----------  Thu 05 Mar 92, FD 2.02\r\n"
            "\r\n> 14:07:09  MyProg started\r\n");
}

// /REN looks for the old file under the bytes it was given: a name whose
// characters code page 437 lacks shows as "??.txt" but is no other file of
// that look.
TEST(RenameBinaryTest, OldNameKeepsItsOwnBytes) {
  TempDir dir;
  dir.Write("\u603b\u7ed3.txt", "x");                                                // 总结.txt
  RunResult missing = RunVor({.arguments = {"/REN", "\u62a5\u544a.txt", "new.bak"},  // 报告.txt
                              .directory = dir.path()});
  EXPECT_NE(missing.output.find("[oldfile] must exist before we can rename it."), std::string::npos)
      << missing.output;
  RunResult present =
      RunVor({.arguments = {"/REN", "\u603b\u7ed3.txt", "new.bak"}, .directory = dir.path()});
  EXPECT_NE(present.output.find(" Old File Name: [??.TXT]"), std::string::npos) << present.output;
}

}  // namespace
}  // namespace morvenix::tests
