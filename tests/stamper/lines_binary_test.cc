// SPDX-License-Identifier: MIT
// The real binary without a terminal: each log and file line byte for byte,
// with standard output redirected into a file by the shell and into a pipe.
#include <gtest/gtest.h>

#include "tests/stamper/vor_runs.h"
#include "tests/support/frozen_clock.h"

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
