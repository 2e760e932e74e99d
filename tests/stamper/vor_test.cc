// SPDX-License-Identifier: MIT
// The whole program in memory: start-up, the command words, the lines that
// reach standard output, /CLOCK's exit codes and the end of every run.
#include "stamper/vor.h"

#include <gtest/gtest.h>

#include "services/testing/fixed_clock.h"
#include "services/testing/memory_console.h"
#include "services/testing/memory_files.h"
#include "services/testing/tone_recorder.h"

namespace morvenix {
namespace {

// RunVor gives each command line a new console, clock, tone recorder and file system in memory,
// runs Vor under RunProgram and gathers what the console holds afterwards into an Outcome. The
// tables then check the exact bytes, the exit status and that the cursor is visible again. The
// help test sets up the same parts itself, because it has to look at the screen and type a key
// while the program waits.
struct Outcome {
  int status;
  Text output;
  Text errors;
  bool cursor_visible;
};

// Thursday 5 March 1992, 14:07:09.
Outcome RunVor(const Text& command_line, ClockReading at = MakeReading(1992, 3, 5, 14, 7, 9),
               bool output_fails = false) {
  MemoryConsole console;
  console.set_redirected(true);
  if (output_fails) console.FailOutput();
  FixedClock clock(at);
  ToneRecorder tone;
  MemoryFileSystem files;
  Context context(console, clock, tone, files, command_line);
  int status = RunProgram([&] { Vor(context); });
  return {status, console.output(), console.errors(), console.cursor_visible()};
}

// /RA and /FD take the first character as a mark, with } shown as >, and drop the one after it
// whatever it is: "!Text" gives "!" and "ext". /FD DATE likewise drops one character after the
// word, so "DATE 2.50" gives 2.50 but "DATE2.50" gives .50. With nothing after the word the line
// ends in 2.02.
TEST(VorTest, LinesOnStandardOutput) {
  struct Case {
    const char* command_line;
    const char* output;
  } const cases[] = {
      {"/FILE Backup done mm-dd-yy", "Backup done 03-05-92\r\n"},
      {"/file Hello World", "Hello World\r\n"},
      {"/FILE", "\r\n"},
      {"/FILE    ", "\r\n"},
      {"/FILEyyyy", "1992\r\n"},
      {"/RA } MyProg started", "> 05-Mar 14:07:09 MyProg started\r\n"},
      {"/RA", " 05-Mar 14:07:09 \r\n"},
      {"/RA }}x", "> 05-Mar 14:07:09 x\r\n"},
      {"/RA !Text", "! 05-Mar 14:07:09 ext\r\n"},
      {"/RA x}y", "x 05-Mar 14:07:09 y\r\n"},  // only a brace in first place
      {"/RANGE x", "N 05-Mar 14:07:09 E x\r\n"},
      {"/FD } MyProg started", "\r\n> 14:07:09  MyProg started\r\n"},
      {"/FD}MyProg", "\r\n> 14:07:09  yProg\r\n"},
      {"/FD", "\r\n 14:07:09  \r\n"},
      {"/FD } Polled at hh:mm", "\r\n> 14:07:09  Polled at 14:07\r\n"},
      {"/FD DATE 2.50", "\r\n----------  Thu 05 Mar 92, FD 2.50\r\n"},
      {"/FD DATE", "\r\n----------  Thu 05 Mar 92, FD 2.02\r\n"},
      {"/fd date", "\r\n----------  Thu 05 Mar 92, FD 2.02\r\n"},
      {"/FD DATE2.50", "\r\n----------  Thu 05 Mar 92, FD .50\r\n"},
      {"/FD Dated entry", "\r\n----------  Thu 05 Mar 92, FD  entry\r\n"},
      {"  \t/FILE kept   case  ", "kept   case\r\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = RunVor(c.command_line);
    EXPECT_EQ(outcome.output, c.output) << c.command_line;
    EXPECT_EQ(outcome.status, 0) << c.command_line;
    EXPECT_TRUE(outcome.cursor_visible) << c.command_line;
  }
}

// In these cases a year before 1992 gives 2 during the first minute after midnight and 1 from
// 00:01:00 on. From 1992 the answer is 0, even in that first minute.
TEST(VorTest, ClockAnswersWithTheExitCodeAndPrintsNothing) {
  struct Case {
    const char* name;
    const char* command_line;
    ClockReading at;
    int status;
  } const cases[] = {
      {"1991 in the first minute", "/clock", MakeReading(1991, 6, 1, 0, 0, 30), 2},
      {"1991 at midnight exactly", "/CLOCK", MakeReading(1991, 6, 1, 0, 0, 0), 2},
      {"1991 at one minute past", "/CLOCK", MakeReading(1991, 6, 1, 0, 1, 0), 1},
      {"1991 at noon", "/Clock", MakeReading(1991, 6, 1, 12, 0, 0), 1},
      {"the PC's reset date", "/CLOCK", MakeReading(1980, 1, 1, 0, 0, 5), 2},
      {"1992 in the first minute", "/CLOCK", MakeReading(1992, 1, 1, 0, 0, 30), 0},
      {"much later", "/CLOCKS", MakeReading(2024, 2, 29, 9, 0, 0), 0},
  };
  for (const Case& c : cases) {
    Outcome outcome = RunVor(c.command_line, c.at);
    EXPECT_EQ(outcome.status, c.status) << c.name;
    EXPECT_EQ(outcome.output, "") << c.name;
    EXPECT_TRUE(outcome.cursor_visible) << c.name;
  }
}

TEST(VorTest, FailedWriteEndsWithStatus74AndOneErrorLine) {
  // /REN x lacks a second name, so the write that fails there is its error report.
  for (const char* command_line : {"/FILE x", "/FD } x", "/FD DATE", "/RA x", "/REN x"}) {
    Outcome outcome = RunVor(command_line, MakeReading(1992, 3, 5), /*output_fails=*/true);
    EXPECT_EQ(outcome.status, 74) << command_line;
    // Has to stop an empty text here: find would give npos, size() - 1 would wrap round to the
    // same value, and the next check would pass.
    ASSERT_FALSE(outcome.errors.empty()) << command_line;
    EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << command_line;
    EXPECT_TRUE(outcome.cursor_visible) << command_line;
  }
  // /CLOCK writes nothing, so nothing can fail.
  EXPECT_EQ(RunVor("/CLOCK", MakeReading(1991, 6, 1, 0, 5), true).status, 1);
}

TEST(VorTest, EmptyTailShowsTheHelpPagesWithTheIdentityTexts) {
  MemoryConsole console;
  FixedClock clock(MakeReading(1992, 3, 5));
  ToneRecorder tone;
  MemoryFileSystem files;
  Context context(console, clock, tone, files, " \t ");
  // Runs while the program waits for a key, and types 27, Escape, so that the run can go on to its
  // end. The expected banner is split after each \xFA, because the digits that follow would
  // otherwise be read as part of the escape.
  console.set_on_wait([](MemoryConsole& c) {
    // The first page: the banner names the program, its version and date.
    EXPECT_EQ(c.RowText(1).substr(0, 25),
              " Morvenix 1.03nc 02\xFA"
              "27\xFA"
              "92");
    EXPECT_FALSE(c.cursor_visible());
    c.Type({27});
  });
  EXPECT_EQ(RunProgram([&] { Vor(context); }), 0);
  // Without this count the test would pass even if the program did not wait and the checks in the
  // callback were not run.
  EXPECT_GE(console.waits(), 1);
  EXPECT_TRUE(console.cursor_visible());
}

TEST(VorTest, UnknownFirstWordIsPlacedOutput) {
  // Two ordinary words read as colour 0, row 0, column 0 and no text.
  EXPECT_EQ(RunVor("Hello world").output, "\r\n");
  // Here the three numbers are given, and the text after them still has its date code filled in.
  EXPECT_EQ(RunVor("0 0 0 Backup done mm-dd-yy").output, "Backup done 03-05-92\r\n");
}

}  // namespace
}  // namespace morvenix
