// SPDX-License-Identifier: MIT
// The converter's dialogue in memory: the screen, standard output, the keys
// typed and the chirps, with real files in a scratch directory.
#include "converter/pex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/cp437.h"
#include "services/host/posix_files.h"
#include "services/testing/fixed_clock.h"
#include "services/testing/memory_console.h"
#include "services/testing/memory_files.h"
#include "services/testing/tone_recorder.h"
#include "tests/support/pex_transcript.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace morvenix {
namespace {

using tests::TempDir;
using namespace tests::pex;
using Event = ToneRecorder::Event;

const std::vector<Event> kChirp = {{Event::kStart, 2637},
                                   {Event::kWait, 51},
                                   {Event::kStart, 2960},
                                   {Event::kWait, 51},
                                   {Event::kStop, 0}};

std::vector<Event> Chirps(int n) {
  std::vector<Event> events;
  for (int i = 0; i < n; ++i) events.insert(events.end(), kChirp.begin(), kChirp.end());
  return events;
}

struct PexRun {
  TempDir dir;
  // Names are typed relative to the scratch directory: its absolute path may
  // hold characters that code page 437 lacks.
  tests::WorkingDirectory in_dir{dir.path()};
  MemoryConsole console;
  FixedClock clock{MakeReading(1991, 8, 5)};
  ToneRecorder tone;
  std::unique_ptr<FileSystem> files = NewPosixFileSystem();
  Context context{console, clock, tone, *files};
  int status = -1;

  // A file of the scratch directory by its host path.
  std::string Path(const std::string& name) const { return dir.File(name); }
  // The same file as a person in the scratch directory types its name: the
  // code page 437 text of the name.
  std::string Typed(const std::string& name) const { return Utf8ToCp437(name); }
  // Types a name and Enter.
  void Line(const std::string& text) {
    console.Type(text);
    console.Type({keys::kEnter});
  }
  void Run() {
    status = RunProgram([&] { Pex(context); });
  }
};

TEST(PexTest, EmptyFirstAnswerEndsAtOnce) {
  PexRun run;
  run.Line("");
  run.Run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console.output(), Title() + AskInput());
  EXPECT_TRUE(run.tone.events().empty());
}

TEST(PexTest, ConvertsChirpsAndAsksAgain) {
  PexRun run;
  run.dir.Write("in.txt", "\xda\xc4\xbf\r\n\xc0\xc4\xd9");
  std::string in = run.Typed("in.txt"), out = run.Typed("out.txt");
  int working_row = 0;
  run.Line(in);
  run.Line(out);
  // The next prompt is typed at once, so look at the screen when the program
  // waits for the answer after the conversion.
  run.console.set_on_wait([&](MemoryConsole& c) {
    if (working_row != 0) return;
    working_row = c.CursorRow();
    c.Type({keys::kEnter});
  });
  run.Run();

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.dir.Read("out.txt"), "+-+\r\n+-+\r\n");
  EXPECT_EQ(run.console.output(), Title() + AskInput() + AskOutput() + Working() + AskInput());
  EXPECT_EQ(run.tone.events(), Chirps(1));
  // The prompt was written over " > Working" on the same row.
  std::string row = run.console.RowText(working_row);
  EXPECT_EQ(row.substr(0, 26), " File to Convert [or /T]: ") << row;
  EXPECT_EQ(row.find("Working"), std::string::npos) << row;
}

struct OverwriteCase {
  const char* name;
  std::vector<int> keys;  // pressed at the question
  std::string answer;     // written after it
  bool overwritten;
};

TEST(PexTest, OverwriteQuestion) {
  const OverwriteCase cases[] = {
      {"O overwrites", {'O'}, "O", true},
      {"o is taken as O", {'o'}, "O", true},
      {"other keys are dropped", {'x', keys::kEnter, keys::kF1, ' ', 'o'}, "O", true},
      {"T asks for the output again", {'t'}, "T", false},
  };
  for (const OverwriteCase& c : cases) {
    PexRun run;
    run.dir.Write("in.txt", "\xcd");
    run.dir.Write("out.txt", "old");
    std::string in = run.Typed("in.txt"), out = run.Typed("out.txt");
    run.Line(in);
    run.Line(out);
    for (int key : c.keys) run.console.Type({key});
    run.Line("");  // ends at the next prompt, whichever it is
    run.Run();

    std::string expected = Title() + AskInput() + AskOutput() + Exists(out, c.answer);
    expected += c.overwritten ? Working() + AskInput() : AskOutput();
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.console.output(), expected) << c.name;
    EXPECT_EQ(run.dir.Read("out.txt"), c.overwritten ? "=\r\n" : "old") << c.name;
    EXPECT_EQ(run.tone.events(), Chirps(c.overwritten ? 1 : 0)) << c.name;
  }
}

// After T only the output is asked again, and the input is checked again.
TEST(PexTest, AfterTryAgainTheInputIsCheckedAgain) {
  PexRun run;
  run.dir.Write("in.txt", "a");
  run.dir.Write("out.txt", "old");
  std::string in = run.Typed("in.txt"), out = run.Typed("out.txt"), other = run.Typed("other.txt");
  run.Line(in);
  run.Line(out);
  bool removed = false;
  run.console.set_on_wait([&](MemoryConsole& c) {
    if (removed) return;
    removed = std::filesystem::remove(run.Path("in.txt"));
    c.Type({'T'});
    c.Type(other);
    c.Type({keys::kEnter, keys::kEnter});
  });
  run.Run();
  EXPECT_EQ(run.console.output(), Title() + AskInput() + AskOutput() + Exists(out, "T") +
                                      AskOutput() + Missing(in) + AskInput());
  EXPECT_FALSE(std::filesystem::exists(run.Path("other.txt")));
}

TEST(PexTest, MissingInputAsksBothNamesAgain) {
  PexRun run;
  std::string missing = run.Typed("missing.txt"), out = run.Typed("out.txt");
  run.Line(missing);
  run.Line(out);
  run.Line(" /T");  // a leading blank makes it a name
  run.Line(out);
  run.Line("");
  run.Run();
  EXPECT_EQ(run.console.output(), Title() + AskInput() + AskOutput() + Missing(missing) +
                                      AskInput() + AskOutput() + Missing(" /T") + AskInput());
  EXPECT_FALSE(std::filesystem::exists(run.Path("out.txt")));
}

TEST(PexTest, EmptyOutputNameEnds) {
  PexRun run;
  run.dir.Write("in.txt", "a");
  run.Line(run.Typed("in.txt"));
  run.Line("");
  run.Run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console.output(), Title() + AskInput() + AskOutput());
}

TEST(PexTest, TableScreenThenTheTitleOnAClearedScreen) {
  for (const char* command : {"/T", "/t"}) {
    PexRun run;
    run.console.PrintLine("left over from the shell");
    std::vector<std::string> rows_while_waiting;
    run.Line(command);
    run.console.set_on_wait([&](MemoryConsole& c) {
      if (!rows_while_waiting.empty()) return;
      for (int row = 1; row <= 20; ++row) rows_while_waiting.push_back(c.RowText(row));
      c.Type({'x', keys::kEnter, ' '});  // only the space bar counts
      c.Type({keys::kEnter});
    });
    run.Run();

    EXPECT_EQ(run.console.output(), "left over from the shell\r\n" + Title() + AskInput() +
                                        Table() + Title() + AskInput())
        << command;
    ASSERT_EQ(rows_while_waiting.size(), 20u);
    std::string table = Table();
    for (int row = 0; row < 20; ++row) {
      std::size_t end = table.find("\r\n");
      std::string line = table.substr(0, end);
      table = end == std::string::npos ? "" : table.substr(end + 2);
      EXPECT_EQ(rows_while_waiting[row], line + std::string(80 - line.size(), ' '))
          << command << ", row " << row + 1;
    }
    // The title starts on the top row of the cleared screen.
    EXPECT_EQ(run.console.RowText(1), std::string(80, ' ')) << command;
    EXPECT_EQ(run.console.RowText(2), BannerLine() + " ") << command;
  }
}

// At the second prompt "/T" is a name like any other: the dialogue goes on to
// check the names (here the input is missing) instead of showing the table.
TEST(PexTest, TableCommandAtTheSecondPromptIsAName) {
  PexRun run;
  std::string missing = run.Typed("missing.txt");
  run.Line(missing);
  run.Line("/T");
  run.Line("");
  run.Run();
  EXPECT_EQ(run.console.output(),
            Title() + AskInput() + AskOutput() + Missing(missing) + AskInput());
}

struct FailureCase {
  const char* name;
  std::string input;   // in the scratch directory
  std::string output;  // in the scratch directory
  bool input_fails;
  std::string reason;
};

// A failed conversion says which file and why, does not chirp, leaves the
// old output, and the dialogue goes on.
TEST(PexTest, FailedConversionSaysWhyAndGoesOn) {
  const FailureCase cases[] = {
      {"output directory missing", "in.txt", "nodir/out.txt", false, "No such file or directory"},
      {"wildcard input that exists but cannot be opened", "*.txt", "out.txt", true,
       "No such file or directory"},
  };
  for (const FailureCase& c : cases) {
    PexRun run;
    run.dir.Write("in.txt", "a");
    std::string in = run.Typed(c.input), out = run.Typed(c.output);
    run.Line(in);
    run.Line(out);
    run.Line("");
    run.Run();
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.console.output(),
              Title() + AskInput() + AskOutput() + Working() +
                  (c.input_fails ? CannotRead(in, c.reason) : CannotWrite(out, c.reason)) +
                  AskInput())
        << c.name;
    EXPECT_TRUE(run.tone.events().empty()) << c.name;
    EXPECT_EQ(run.dir.Snapshot().size(), 1u) << c.name << ": only the input is there";
  }
}

// The dialogue against a file system that refuses in each way a host can:
// the message names the file and the system's reason, the next prompt
// follows, no chirp, and the old output is exactly as it was.
TEST(PexTest, RefusalsOfTheFileSystemLoseNothing) {
  struct FaultCase {
    const char* name;
    void (*fault)(MemoryFileSystem&);
    bool input_fails;
    const char* reason;
  };
  const FaultCase cases[] = {
      {"disk full part way", [](MemoryFileSystem& f) { f.FullAfter(5); }, false,
       "No space left on device"},
      {"output read-only", [](MemoryFileSystem& f) { f.MakeReadOnly("out.txt"); }, false,
       "Permission denied"},
      {"input unreadable", [](MemoryFileSystem& f) { f.MakeUnreadable("in.txt"); }, true,
       "Permission denied"},
      {"input gone after the existence test",
       [](MemoryFileSystem& f) { f.MakeVanishing("in.txt"); }, true, "No such file or directory"},
      {"read fails part way", [](MemoryFileSystem& f) { f.FailReadAfter("in.txt", 3); }, true,
       "Input/output error"},
  };
  for (const FaultCase& c : cases) {
    MemoryConsole console;
    FixedClock clock{MakeReading(1991, 8, 5)};
    ToneRecorder tone;
    MemoryFileSystem files;
    files.AddFile("in.txt", "\xc4\xc4\xc4\r\n\xcd\xcd\xcd\r\n");
    files.AddFile("out.txt", "old");
    c.fault(files);
    Context context{console, clock, tone, files};
    console.Type("in.txt\rout.txt\rO\r");
    int status = RunProgram([&] { Pex(context); });
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(
        console.output(),
        Title() + AskInput() + AskOutput() + Exists("out.txt", "O") + Working() +
            (c.input_fails ? CannotRead("in.txt", c.reason) : CannotWrite("out.txt", c.reason)) +
            AskInput())
        << c.name;
    EXPECT_TRUE(tone.events().empty()) << c.name;
    EXPECT_EQ(files.Contents("out.txt"), "old") << c.name;
    EXPECT_EQ(files.Names(), (std::vector<std::string>{"in.txt", "out.txt"})) << c.name;
  }
}

// Keys from a pipe answer the overwrite question with a whole line; a
// person at a terminal answers with one key.
TEST(PexTest, OverwriteAnswerIsALineFromAPipeAndAKeyOnATerminal) {
  struct AnswerCase {
    const char* name;
    bool piped;
    std::string keys;  // after the two names
    bool overwrites;
  };
  const AnswerCase cases[] = {
      {"pipe, O line", true, "O\n\r", true},
      {"pipe, o line with CR", true, "o\r\n\r", true},
      {"pipe, the next name starting with o", true, "orders.txt\n\r", false},
      {"pipe, O then the end", true, "O", false},
      {"terminal, one key", false, "o\r", true},
      {"terminal, the next name's first key", false, "x\rorders.txt\r", true},
  };
  for (const AnswerCase& c : cases) {
    MemoryConsole console;
    console.set_keyboard_piped(c.piped);
    FixedClock clock{MakeReading(1991, 8, 5)};
    ToneRecorder tone;
    MemoryFileSystem files;
    files.AddFile("in.txt", "\xc4");
    files.AddFile("out.txt", "old");
    Context context{console, clock, tone, files};
    console.Type("in.txt\rout.txt\r" + c.keys);
    RunProgram([&] { Pex(context); });
    EXPECT_EQ(files.Contents("out.txt"), c.overwrites ? "-\r\n" : "old") << c.name;
    EXPECT_NE(console.output().find(Exists("out.txt", c.overwrites ? "O" : "T")), std::string::npos)
        << c.name;
  }
}

TEST(PexTest, EachConversionChirpsTheSame) {
  PexRun run;
  run.dir.Write("in.txt", "a");
  for (const char* out : {"one.txt", "two.txt"}) {
    run.Line(run.Typed("in.txt"));
    run.Line(run.Typed(out));
  }
  run.Line("");
  run.Run();
  EXPECT_EQ(run.tone.events(), Chirps(2));
  EXPECT_EQ(run.dir.Read("two.txt"), "a\r\n");
}

// When the keyboard's input ends, every prompt ends the program and the
// overwrite question is answered T: nothing is overwritten.
TEST(PexTest, KeyboardEndingAtAnyPromptEndsCleanly) {
  struct EndCase {
    const char* name;
    std::vector<std::string> lines;  // typed before the keyboard ends
    std::string output;
  };
  const EndCase cases[] = {
      {"at the first prompt", {}, Title() + AskInput()},
      {"at the second prompt", {"in.txt"}, Title() + AskInput() + AskOutput()},
      {"at the overwrite question",
       {"in.txt", "out.txt"},
       Title() + AskInput() + AskOutput() + Exists("out.txt", "T") + AskOutput()},
      {"at the table screen", {"/T"}, Title() + AskInput() + Table() + Title() + AskInput()},
  };
  for (const EndCase& c : cases) {
    PexRun run;
    run.dir.Write("in.txt", "a");
    run.dir.Write("out.txt", "old");
    for (const std::string& line : c.lines) run.Line(line);
    run.Run();
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.console.output(), c.output) << c.name;
    EXPECT_EQ(run.dir.Read("out.txt"), "old") << c.name;
  }
}

}  // namespace
}  // namespace morvenix
