// SPDX-License-Identifier: MIT
// The real pex binary with its standard input a pipe, as scripts use it. Its
// bytes are the keys in order: names end at LF, and so does the answer to the
// overwrite question, which overwrites only for a line of exactly O or o.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/file_faults.h"
#include "tests/support/pex_run.h"
#include "tests/support/pex_transcript.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

using tests::FileSizeLimit;
using tests::PermissionsObeyedCommand;
using tests::ReferenceConversion;
using tests::RunBinary;
using tests::RunOptions;
using tests::RunPex;
using tests::RunResult;
using tests::TempDir;
using namespace tests::pex;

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
                            "T\n"                     // ...try again
                            "new.txt\n"               // converted
                            "in.txt\nout.txt\n"       // exists again...
                            "O\n"                     // ...overwrite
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
      {"in the middle of the answer", "in.txt\nout.txt\nO",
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

// From a pipe the answer is a whole line: a name that starts with "o" or a
// stray key is no "O", so a batch of conversions never overwrites by
// accident. Each line that is not exactly O or o counts as T.
TEST(PexBinaryTest, AnswerFromAPipeIsAWholeLine) {
  struct AnswerCase {
    const char* name;
    std::string answer;  // the line after the question, without its LF
    bool overwrites;
  };
  const AnswerCase cases[] = {
      {"capital O", "O", true},
      {"small o", "o", true},
      {"O with CR LF", "O\r", true},
      {"the next name, which starts with o", "orders.txt", false},
      {"O and more", "Ok", false},
      {"blank before O", " O", false},
      {"T", "T", false},
      {"any other letter", "x", false},
      {"an empty line", "", false},
  };
  for (const AnswerCase& c : cases) {
    TempDir dir;
    dir.Write("in.txt", "\xc4");
    dir.Write("out.txt", "old");
    // After a T the output name is asked again; the empty line ends pex.
    RunResult result = RunPex(dir, "in.txt\nout.txt\n" + c.answer + "\n\n");
    EXPECT_EQ(result.status, 0) << c.name;
    std::string answered = c.overwrites ? "O" : "T";
    std::string rest = c.overwrites ? Working() + AskInput() : AskOutput();
    EXPECT_EQ(result.output,
              Title() + AskInput() + AskOutput() + Exists("out.txt", answered) + rest)
        << c.name;
    EXPECT_EQ(dir.Read("out.txt"), c.overwrites ? "-\r\n" : "old") << c.name;
  }
}

// The batch that once overwrote menu.asc: the "o" of "orders.txt" was taken
// for the answer. Now the answer is the line "orders.txt" (T), the output
// name is asked again and gets "orders.asc".
TEST(PexBinaryTest, BatchFromAPipeOverwritesNothingByAccident) {
  TempDir dir;
  dir.Write("menu.txt", "\xcd");
  dir.Write("menu.asc", "kept");
  dir.Write("orders.txt", "\xba");
  RunResult result = RunPex(dir, "menu.txt\nmenu.asc\norders.txt\norders.asc\n\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.Read("menu.asc"), "kept");
  EXPECT_EQ(dir.Read("orders.asc"), "=\r\n") << "menu.txt converted into the name given next";
  EXPECT_EQ(dir.Snapshot().size(), 4u);
}

// Names keep the bytes they were typed in. Both of these names show as
// "??.txt" in code page 437, yet each names its own file: the missing one is
// missing, and writing to the new one creates it beside the other.
TEST(PexBinaryTest, NamesWithCharactersCodePage437LacksNameTheirOwnFile) {
  const std::string present = "\u603b\u7ed3.txt";  // 总结.txt
  const std::string other = "\u62a5\u544a.txt";    // 报告.txt
  {
    TempDir dir;
    dir.Write(present, "\xc4");
    RunResult result = RunPex(dir, other + "\nout.txt\n\n");
    EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Missing("??.txt") + AskInput())
        << "a missing input is no other file";
    EXPECT_EQ(dir.Snapshot().size(), 1u);
  }
  {
    TempDir dir;
    dir.Write("in.txt", "\xc4");
    dir.Write(present, "kept");
    RunResult result = RunPex(dir, "in.txt\n" + other + "\n\n");
    EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Working() + AskInput())
        << "no overwrite question: the output does not exist";
    EXPECT_EQ(dir.Read(present), "kept");
    EXPECT_EQ(dir.Read(other), "-\r\n");
  }
  {
    TempDir dir;
    dir.Write(present, "\xc4");
    RunResult result = RunPex(dir, present + "\n" + present + "\nO\n\n");
    EXPECT_EQ(result.output,
              Title() + AskInput() + AskOutput() + Exists("??.txt", "O") + Working() + AskInput());
    EXPECT_EQ(dir.Read(present), "-\r\n") << "the name typed is the file converted";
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

// A read-only directory takes no new file, but `>` still writes a file in
// it that the user may write: so does pex, in place; a read-only file there
// is refused as `>` refuses it.
TEST(PexBinaryTest, ReadOnlyDirectoryWritesOnlyWhatARedirectionMay) {
  for (int mode : {0644, 0444}) {
    TempDir dir;
    dir.Write("in.txt", "a");
    std::filesystem::create_directory(dir.File("ro"));
    dir.Write("ro/out.txt", "old");
    chmod(dir.File("ro/out.txt").c_str(), static_cast<mode_t>(mode));
    chmod(dir.File("ro").c_str(), 0555);
    struct stat before {};
    stat(dir.File("ro/out.txt").c_str(), &before);
    RunResult result = RunPex(dir, "in.txt\nro/out.txt\nO\n", PermissionsObeyedCommand());
    EXPECT_EQ(result.status, 0) << result.errors;
    const bool writable = mode == 0644;
    EXPECT_EQ(result.output,
              Title() + AskInput() + AskOutput() + Exists("ro/out.txt", "O") + Working() +
                  (writable ? "" : CannotWrite("ro/out.txt", "Permission denied")) + AskInput())
        << std::oct << mode;
    EXPECT_EQ(dir.Read("ro/out.txt"), writable ? "a\r\n" : "old") << std::oct << mode;
    struct stat after {};
    stat(dir.File("ro/out.txt").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written in place";
    chmod(dir.File("ro").c_str(), 0755);
  }
}

}  // namespace
}  // namespace morvenix
