// The real pex binary with its standard input a pipe, as scripts use it. Its
// bytes are the keys in order: names end at LF, the answer to a question is
// one byte with no line end after it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/converter/file_faults.h"
#include "tests/converter/pex_transcript.h"
#include "tests/converter/reference_conversion.h"
#include "tests/support/subprocess.h"

namespace morvenix {
namespace {

using testing::FileSizeLimit;
using testing::PermissionsObeyedCommand;
using testing::ReferenceConversion;
using testing::RunBinary;
using testing::RunOptions;
using testing::RunResult;
using testing::TempDir;
using namespace testing::pex;

RunResult RunPex(const TempDir& dir, const std::string& input,
                 std::vector<std::string> command = {}) {
  RunOptions options;
  options.directory = dir.path();
  options.input = input;
  std::string binary = PEX_BINARY;
  if (!command.empty()) {
    binary = command.front();
    options.arguments.assign(command.begin() + 1, command.end());
    options.arguments.push_back(PEX_BINARY);
  }
  return RunBinary(binary, options);
}

const std::string kBoxes = "\xda\xc4\xbf\r\n\xb3\t\xb3\n\xc0\xc4\xd9\r";

// Every part of the dialogue in one run, its standard output byte for byte.
TEST(PexBinaryTest, WholeDialogueFromAPipe) {
  TempDir dir;
  dir.Write("in.txt", kBoxes);
  dir.Write("out.txt", "old");
  RunResult result = RunPex(dir,
                            "/t\n"                    // the table screen...
                            "x "                      // ...x dropped, space bar
                            "missing.txt\nnew.txt\n"  // no such input
                            "in.txt\nout.txt\n"       // out.txt exists...
                            "T"                       // ...try again
                            "new.txt\n"               // converted
                            "in.txt\nout.txt\n"       // exists again...
                            "O"                       // ...overwrite
                            "\n");                    // empty name: the end
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output, Title() + AskInput() + Table() + Title() + AskInput() + AskOutput() +
                               Missing("missing.txt") + AskInput() + AskOutput() +
                               Exists("out.txt", "T") + AskOutput() + Working() + AskInput() +
                               AskOutput() + Exists("out.txt", "O") + Working() + AskInput());
  EXPECT_EQ(dir.Read("new.txt"), "+-+\r\n|^|^+-+\r\n");
  EXPECT_EQ(dir.Read("out.txt"), dir.Read("new.txt"));
  EXPECT_EQ(dir.Snapshot().size(), 3u) << "in.txt, new.txt, out.txt and nothing else";
}

// The end of standard input at any prompt ends pex with status 0 and
// nothing overwritten; the overwrite question counts as T.
TEST(PexBinaryTest, EndOfInputAtAnyPrompt) {
  struct EndCase {
    const char* name;
    std::string input;
    std::string output;
  };
  const EndCase cases[] = {
      {"no input at all", "", Title() + AskInput()},
      {"at the second prompt", "in.txt\n", Title() + AskInput() + AskOutput()},
      {"in the middle of a name", "in.t", Title() + AskInput() + AskOutput()},
      {"at the overwrite question", "in.txt\nout.txt\n",
       Title() + AskInput() + AskOutput() + Exists("out.txt", "T") + AskOutput()},
      {"after keys the question drops", "in.txt\nout.txt\nxyz",
       Title() + AskInput() + AskOutput() + Exists("out.txt", "T") + AskOutput()},
      {"at the table screen", "/T\n", Title() + AskInput() + Table() + Title() + AskInput()},
  };
  for (const EndCase& c : cases) {
    TempDir dir;
    dir.Write("in.txt", "a");
    dir.Write("out.txt", "old");
    RunResult result = RunPex(dir, c.input);
    EXPECT_FALSE(result.timed_out) << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.output, c.output) << c.name;
    EXPECT_EQ(dir.Read("out.txt"), "old") << c.name;
    EXPECT_EQ(dir.Snapshot().size(), 2u) << c.name;
  }
}

TEST(PexBinaryTest, ClosedStandardInputEndsCleanly) {
  TempDir dir;
  RunOptions options;
  options.directory = dir.path();
  options.close_input = true;
  RunResult result = RunBinary(PEX_BINARY, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, Title() + AskInput());
}

TEST(PexBinaryTest, SameFileAsInputAndOutput) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "\xc9\xcd\xbb line " + std::to_string(i) + "\r\n";
  dir.Write("same.txt", text);
  RunResult result = RunPex(dir, "same.txt\nsame.txt\nO\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            Title() + AskInput() + AskOutput() + Exists("same.txt", "O") + Working() + AskInput());
  EXPECT_EQ(dir.Read("same.txt"), ReferenceConversion(text));
  EXPECT_EQ(dir.Snapshot().size(), 1u);
}

// A full disk, here a file size limit that the child inherits: the message,
// no change to the old output, and the next prompt.
TEST(PexBinaryTest, FullDiskLeavesTheOldOutput) {
  TempDir dir;
  dir.Write("in.txt", std::string(4 << 20, '\xc4'));
  dir.Write("out.txt", "old");
  RunResult result;
  {
    FileSizeLimit limit(1 << 20);
    result = RunPex(dir, "in.txt\nout.txt\nO\n");
  }
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Exists("out.txt", "O") + Working() +
                               CannotWrite("out.txt", "File too large") + AskInput());
  EXPECT_EQ(dir.Read("out.txt"), "old");
  EXPECT_EQ(dir.Snapshot().size(), 2u) << "the partial file is gone";
}

TEST(PexBinaryTest, ReadOnlyDirectoryLeavesTheOldOutput) {
  TempDir dir;
  dir.Write("in.txt", "a");
  std::filesystem::create_directory(dir.File("ro"));
  dir.Write("ro/out.txt", "old");
  chmod(dir.File("ro").c_str(), 0555);
  RunResult result = RunPex(dir, "in.txt\nro/out.txt\nO\n", PermissionsObeyedCommand());
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Exists("ro/out.txt", "O") +
                               Working() + CannotWrite("ro/out.txt", "Permission denied") +
                               AskInput());
  EXPECT_EQ(dir.Read("ro/out.txt"), "old");
}

}  // namespace
}  // namespace morvenix
