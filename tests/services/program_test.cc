// SPDX-License-Identifier: MIT
#include "services/program.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/testing/fixed_clock.h"
#include "services/testing/memory_console.h"
#include "services/testing/memory_files.h"
#include "services/testing/tone_recorder.h"

namespace morvenix {
namespace {

// Each case takes both steps. The arguments first become one line in code page 437, then a Context
// built on that line gives the tail. Blanks are dropped only at the front: "  /clock  " gives
// "/clock  ", so the two after the word stay.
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
    // The count includes argv[0], the program's own name, which stays out of the line: {"vor"}
    // alone gives "".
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

TEST(CommandTailTest, LongTailIsTakenWhole) {
  std::string word(300, 'x');
  // The pointers belong to `word`, so it must outlive `argv` and stay unchanged while they are in
  // use.
  std::vector<const char*> argv{"vor", word.c_str(), word.c_str()};
  // Two words of 300 and the blank that joins them: 300 + 1 + 300 = 601.
  EXPECT_EQ(CommandLineFromArguments(3, argv.data()).size(), 601u);
}

TEST(RunProgramTest, ReturnsTheEndStatusOrZero) {
  MemoryConsole console;
  EXPECT_EQ(RunProgram([&] { console.EndProgram(3); }), 3);
  EXPECT_EQ(RunProgram([] {}), 0);
}

// A service that notes in `gone` when it goes.
template <typename Service>
class Noted : public Service {
 public:
  // `gone` is kept by reference and must outlive the service. The arguments after the name go on
  // to the service's own constructor.
  template <typename... Arguments>
  Noted(std::vector<std::string>& gone, std::string name, Arguments&&... arguments)
      : Service(std::forward<Arguments>(arguments)...), gone_(gone), name_(std::move(name)) {}
  // The override needs a virtual destructor in Service, so the note is also made when the object
  // is deleted through a pointer to its base.
  ~Noted() override { gone_.push_back(name_); }

 private:
  std::vector<std::string>& gone_;
  std::string name_;
};

TEST(HostRunTest, RunsTheProgramOnItsServicesAndUndoesThemConsoleLast) {
  // Declared outside the block because the services write to it while `run` is being destroyed at
  // the block's end.
  std::vector<std::string> gone;
  {
    HostRun run{std::make_unique<Noted<MemoryConsole>>(gone, "console"),
                std::make_unique<Noted<FixedClock>>(gone, "clock", MakeReading(1992, 3, 5)),
                std::make_unique<Noted<ToneRecorder>>(gone, "tone"),
                std::make_unique<Noted<MemoryFileSystem>>(gone, "files")};
    // The run keeps ownership, so this pointer holds only inside the block.
    auto* console = static_cast<MemoryConsole*>(run.console.get());
    // The program meets the run's own services and both forms of its command
    // line; its EndProgram gives the status.
    int status = run.Run(
        [](Context& context) {
          context.console.PrintText(context.command_line + "|" + context.command_line_bytes);
          context.tone.StartTone(440);
          context.console.EndProgram(3);
        },
        "caf\x82", "caf\xC3\xA9");
    EXPECT_EQ(status, 3);
    EXPECT_EQ(console->output(), "caf\x82|caf\xC3\xA9");
    EXPECT_EQ(static_cast<ToneRecorder*>(run.tone.get())->events().size(), 1u);
    // A second run on the same services: the 3 of the first does not carry over, and `gone` is
    // still empty after both.
    EXPECT_EQ(run.Run([](Context&) {}, "", ""), 0) << "a program that just returns";
    EXPECT_TRUE(gone.empty());
  }
  // The reverse of the order in which the braces above list them.
  EXPECT_EQ(gone, (std::vector<std::string>{"files", "tone", "clock", "console"}));
}

// Stands for the process's exit: a ProcessEnd never returns.
struct ProcessExited {
  int status;
};
// At namespace scope because RecordEnd is a plain function that is given nothing but the status.
// Tests that read it clear it first.
std::vector<int> g_ended;
void RecordEnd(int status) {
  g_ended.push_back(status);
  // The throw keeps control from going back to the caller, and the test catches it outside
  // RunProgram.
  throw ProcessExited{status};
}

TEST(RunProgramTest, AProcessEndEndsWhereTheProgramStands) {
  g_ended.clear();
  MemoryConsole console;
  bool went_on = false;
  try {
    RunProgram(
        [&] {
          // Only the low eight bits are expected to arrive: 0x103 is 259, and 259 - 256 = 3.
          console.EndProgram(0x103);
          went_on = true;
        },
        RecordEnd);
    ADD_FAILURE() << "RunProgram returned";
  } catch (const ProcessExited& exited) {
    EXPECT_EQ(exited.status, 3);
  }
  EXPECT_EQ(g_ended, std::vector<int>{3});
  EXPECT_FALSE(went_on);
}

TEST(RunProgramTest, EachRunEndsByItsOwnWay) {
  g_ended.clear();
  MemoryConsole console;
  // No run here ends with -1, so the 5 checked below can come only from the inner run's return.
  int inner = -1;
  try {
    RunProgram(
        [&] {
          // The inner run is given no process end, so its status comes back as a value and the
          // outer program goes on to end with 7 through RecordEnd.
          inner = RunProgram([&] { console.EndProgram(5); });
          console.EndProgram(7);
        },
        RecordEnd);
  } catch (const ProcessExited&) {
  }
  EXPECT_EQ(inner, 5);
  EXPECT_EQ(g_ended, std::vector<int>{7});
  // And none is left behind for a run after them.
  EXPECT_EQ(RunProgram([&] { console.EndProgram(9); }), 9);
  // Still the one entry: the run that gave 9 returned its status and did not reach RecordEnd.
  EXPECT_EQ(g_ended, std::vector<int>{7});
}

}  // namespace
}  // namespace morvenix
