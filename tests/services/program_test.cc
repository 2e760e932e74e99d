// SPDX-License-Identifier: MIT
#include "services/program.h"

#include <gtest/gtest.h>

#include "services/testing/fixed_clock.h"
#include "services/testing/memory_console.h"
#include "services/testing/memory_files.h"
#include "services/testing/tone_recorder.h"

namespace morvenix {
namespace {

// Checks how an argument vector becomes the command tail and how a program's end becomes its exit
// status. CommandLineFromArguments leaves out the first argument, joins the rest with single
// blanks and turns UTF-8 into single code page bytes. Context then strips blanks and tabs from the
// front only, so each case states the result of both stages.
TEST(CommandTailTest, ArgumentsJoinedDecodedAndLeadingBlanksDropped) {
  struct Case {
    const char* name;
    std::vector<const char*> argv;
    std::string line;
    std::string tail;
  } cases[] = {
      {"no arguments", {"vor"}, "", ""},
      {"blanks and tabs only", {"vor", " \t", " "}, " \t  ", ""},
      {"case and trailing blanks stay", {"vor", "  /clock  "}, "  /clock  ", "/clock  "},
      {"joined with single blanks",
       {"vor", "14", "5", "C", "Backup done"},
       "14 5 C Backup done",
       "14 5 C Backup done"},
      {"UTF-8 decoded",
       {"vor", "/FILE", "caf\u00e9 \u2500"},
       "/FILE caf\x82 \xC4",
       "/FILE caf\x82 \xC4"},
  };
  for (const Case& c : cases) {
    Text line = CommandLineFromArguments(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(line, c.line) << c.name;
    MemoryConsole console;
    FixedClock clock(MakeReading(1992, 3, 5));
    ToneRecorder tone;
    MemoryFileSystem files;
    Context context(console, clock, tone, files, line);
    EXPECT_EQ(context.CommandTail(), c.tail) << c.name;
  }
}

// The first argument is left out, so 300 letters, one joining blank and 300 more give 601; no
// fixed line length may cut the tail.
TEST(CommandTailTest, LongTailIsTakenWhole) {
  std::string word(300, 'x');
  std::vector<const char*> argv{"vor", word.c_str(), word.c_str()};
  EXPECT_EQ(CommandLineFromArguments(3, argv.data()).size(), 601u);
}

// EndProgram(3) inside the body must come out as the return value 3, while a body that simply
// returns counts as 0.
TEST(RunProgramTest, ReturnsTheEndStatusOrZero) {
  MemoryConsole console;
  EXPECT_EQ(RunProgram([&] { console.EndProgram(3); }), 3);
  EXPECT_EQ(RunProgram([] {}), 0);
}

}  // namespace
}  // namespace morvenix
