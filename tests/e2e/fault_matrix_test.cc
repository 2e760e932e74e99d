// SPDX-License-Identifier: MIT
// The fault matrix: each way the file system or standard output can refuse,
// against the programs that write. For pex every row runs the dialogue on a
// terminal with its standard output in a file, and must end in a clear
// message, the next prompt, status 0 and every file as the row says (old
// outputs byte for byte, no temporary file left). For vor's log and file
// lines every row must end in status 74 and one line on standard error
// naming the reason, with no more in standard output than could be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "tests/converter/file_faults.h"
#include "tests/converter/pex_transcript.h"
#include "tests/converter/reference_conversion.h"
#include "tests/e2e/fault_files.h"
#include "tests/e2e/fault_run.h"
#include "tests/harness/pty_terminal.h"
#include "tests/support/subprocess.h"

namespace morvenix::tests {
namespace {

using namespace pex;

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// ---------------------------------------------------------------------------
// pex

constexpr std::string_view kAskInputPrompt = " File to Convert [or /T]: ";
constexpr std::string_view kAskOutputPrompt = " File to Save to: ";
constexpr std::string_view kQuestionEnd = "(T)ry again? : ";

const std::string kBoxes = "\xc9\xcd\xcd\xbb\r\n\xba ok \xba\r\n\xc8\xcd\xcd\xbc\r\n";

std::string Repeated(const std::string& text, std::size_t bytes) {
  std::string repeated;
  while (repeated.size() < bytes) repeated += text;
  return repeated;
}

// Big enough for any buffering to fill and flush more than once before the
// file size limit.
const std::string kLongText = Repeated(kBoxes, 300000);

// pex under a file size limit far below the converted text: a full disk.
std::vector<std::string> Limited() { return {"/usr/bin/prlimit", "--fsize=100000"}; }

// When the row takes its input file away.
enum class Removal { kNever, kAtOutputPrompt, kAtQuestion };

struct PexFault {
  const char* name;
  std::vector<FileEntry> before;
  std::vector<std::string> command = {};  // what starts pex: a file size limit, permissions obeyed
  std::string input;                      // the names typed
  std::string output;
  Removal removal = Removal::kNever;
  std::string answer = {};  // to the overwrite question; empty when it must not come
  // Standard output from the line end after the output name up to the next
  // input prompt.
  std::string transcript;
  std::vector<FileEntry> after;
};

void PrintTo(const PexFault& row, std::ostream* out) { *out << row.name; }

std::vector<PexFault> PexFaults() {
  const std::string converted = ReferenceConversion(kBoxes);
  const std::string long_converted = ReferenceConversion(kLongText);
  return {
      {.name = "FullDiskKeepsTheOldOutput",
       .before = {File("in.txt", kLongText), File("out.txt", "old")},
       .command = Limited(),
       .input = "in.txt",
       .output = "out.txt",
       .answer = "O",
       .transcript = Exists("out.txt", "O") + Working() + CannotWrite("out.txt", "File too large"),
       .after = {File("in.txt", kLongText), File("out.txt", "old")}},
      {.name = "FullDiskLeavesNoNewOutput",
       .before = {File("in.txt", kLongText)},
       .command = Limited(),
       .input = "in.txt",
       .output = "new.txt",
       .transcript = Working() + CannotWrite("new.txt", "File too large"),
       .after = {File("in.txt", kLongText)}},
      // A device is written directly: the real ENOSPC of a write.
      {.name = "FullDeviceBehindALink",
       .before = {File("in.txt", kBoxes), Link("full", "/dev/full")},
       .input = "in.txt",
       .output = "full",
       .answer = "O",
       .transcript =
           Exists("full", "O") + Working() + CannotWrite("full", "No space left on device"),
       .after = {File("in.txt", kBoxes), Link("full", "/dev/full")}},
      {.name = "UnreadableInputKeepsTheOldOutput",
       .before = {File("in.txt", kBoxes, 0), File("out.txt", "old")},
       .command = PermissionsObeyedCommand(),
       .input = "in.txt",
       .output = "out.txt",
       .answer = "O",
       .transcript = Exists("out.txt", "O") + Working() + CannotRead("in.txt", "Permission denied"),
       .after = {File("in.txt", kBoxes, 0), File("out.txt", "old")}},
      {.name = "ReadOnlyDirectoryKeepsTheOldOutput",
       .before = {File("in.txt", kBoxes), Directory("ro", 0555), File("ro/out.txt", "old")},
       .command = PermissionsObeyedCommand(),
       .input = "in.txt",
       .output = "ro/out.txt",
       .answer = "O",
       .transcript =
           Exists("ro/out.txt", "O") + Working() + CannotWrite("ro/out.txt", "Permission denied"),
       .after = {File("in.txt", kBoxes), Directory("ro", 0555), File("ro/out.txt", "old")}},
      {.name = "ReadOnlyDirectoryGetsNoNewOutput",
       .before = {File("in.txt", kBoxes), Directory("ro", 0555)},
       .command = PermissionsObeyedCommand(),
       .input = "in.txt",
       .output = "ro/new.txt",
       .transcript = Working() + CannotWrite("ro/new.txt", "Permission denied"),
       .after = {File("in.txt", kBoxes), Directory("ro", 0555)}},
      // `>` would refuse a read-only file, even one's own: so does pex.
      {.name = "OwnReadOnlyFileIsRefused",
       .before = {File("in.txt", kBoxes), File("out.txt", "old", 0444)},
       .command = PermissionsObeyedCommand(),
       .input = "in.txt",
       .output = "out.txt",
       .answer = "O",
       .transcript =
           Exists("out.txt", "O") + Working() + CannotWrite("out.txt", "Permission denied"),
       .after = {File("in.txt", kBoxes), File("out.txt", "old", 0444)}},
      // A descriptor is written as a redirection would: standard output here
      // is the test's file, which keeps the dialogue before the converted text.
      {.name = "StandardOutputIsWrittenNotReplaced",
       .before = {File("in.txt", kBoxes)},
       .input = "in.txt",
       .output = "/dev/stdout",
       .answer = "O",
       .transcript = Exists("/dev/stdout", "O") + Working() + converted,
       .after = {File("in.txt", kBoxes)}},
      // Converted whole, keeping its permissions.
      {.name = "SameFileInAndOut",
       .before = {File("same.txt", kLongText, 0640)},
       .input = "same.txt",
       .output = "same.txt",
       .answer = "O",
       .transcript = Exists("same.txt", "O") + Working(),
       .after = {File("same.txt", long_converted, 0640)}},
      // DOS names have no case: the same file again.
      {.name = "SameFileNamedInAnotherCase",
       .before = {File("same.txt", kBoxes)},
       .input = "same.txt",
       .output = "SAME.TXT",
       .answer = "O",
       .transcript = Exists("SAME.TXT", "O") + Working(),
       .after = {File("same.txt", converted)}},
      {.name = "OutputLinkStaysALink",
       .before = {File("in.txt", kBoxes), File("target.txt", "old", 0640),
                  Link("link.txt", "target.txt")},
       .input = "in.txt",
       .output = "link.txt",
       .answer = "O",
       .transcript = Exists("link.txt", "O") + Working(),
       .after = {File("in.txt", kBoxes), File("target.txt", converted, 0640),
                 Link("link.txt", "target.txt")}},
      // The new file is made beside the link's target, not beside the link.
      {.name = "OutputLinkIntoAnotherDirectory",
       .before = {File("in.txt", kBoxes), Directory("sub"), File("sub/target.txt", "old"),
                  Link("link.txt", "sub/target.txt")},
       .input = "in.txt",
       .output = "link.txt",
       .answer = "O",
       .transcript = Exists("link.txt", "O") + Working(),
       .after = {File("in.txt", kBoxes), Directory("sub"), File("sub/target.txt", converted),
                 Link("link.txt", "sub/target.txt")}},
      // A link to nothing is no existing output; its target is made.
      {.name = "OutputLinkToAMissingFile",
       .before = {File("in.txt", kBoxes), Link("link.txt", "target.txt")},
       .input = "in.txt",
       .output = "link.txt",
       .transcript = Working(),
       .after = {File("in.txt", kBoxes), File("target.txt", converted),
                 Link("link.txt", "target.txt")}},
      {.name = "InputGoneBeforeTheOutputName",
       .before = {File("in.txt", kBoxes)},
       .input = "in.txt",
       .output = "new.txt",
       .removal = Removal::kAtOutputPrompt,
       .transcript = Missing("in.txt"),
       .after = {}},
      // The input is looked for before the output, so no question comes.
      {.name = "InputGoneBeforeAnOldOutputsName",
       .before = {File("in.txt", kBoxes), File("out.txt", "old")},
       .input = "in.txt",
       .output = "out.txt",
       .removal = Removal::kAtOutputPrompt,
       .transcript = Missing("in.txt"),
       .after = {File("out.txt", "old")}},
      {.name = "InputGoneAtTheOverwriteQuestion",
       .before = {File("in.txt", kBoxes), File("out.txt", "old")},
       .input = "in.txt",
       .output = "out.txt",
       .removal = Removal::kAtQuestion,
       .answer = "O",
       .transcript =
           Exists("out.txt", "O") + Working() + CannotRead("in.txt", "No such file or directory"),
       .after = {File("out.txt", "old")}},
  };
}

class PexFaultTest : public ::testing::TestWithParam<PexFault> {};

// Until the redirected standard output ends with one of `ends`, or the
// program has ended.
bool OutputEndsWithOneOf(PtyTerminal& term, std::vector<std::string_view> ends) {
  auto ended = [&] {
    std::string output = term.Output();
    for (std::string_view end : ends) {
      if (EndsWith(output, end)) return true;
    }
    return false;
  };
  term.WaitUntil([&] { return ended() || term.Exited(); });
  return ended();
}

TEST_P(PexFaultTest, MessageNextPromptAndNothingLost) {
  const PexFault& row = GetParam();
  TempDir dir;
  TempDir scratch;
  LayOut(dir, row.before);
  std::string binary = PEX_BINARY;
  std::vector<std::string> arguments;
  if (!row.command.empty()) {
    binary = row.command.front();
    arguments.assign(row.command.begin() + 1, row.command.end());
    arguments.push_back(PEX_BINARY);
  }
  PtyTerminal term;
  term.Start(binary, {.arguments = arguments,
                      .directory = dir.path(),
                      .output_file = scratch.File("output"),
                      .errors_file = scratch.File("errors")});

  ASSERT_TRUE(OutputEndsWithOneOf(term, {kAskInputPrompt})) << term.Output() << term.Errors();
  term.Type(row.input + "\r");
  ASSERT_TRUE(OutputEndsWithOneOf(term, {kAskOutputPrompt})) << term.Output();
  if (row.removal == Removal::kAtOutputPrompt) std::remove(dir.File(row.input).c_str());
  term.Type(row.output + "\r");
  ASSERT_TRUE(OutputEndsWithOneOf(term, {kAskInputPrompt, kQuestionEnd})) << term.Output();
  if (EndsWith(term.Output(), kQuestionEnd)) {
    ASSERT_FALSE(row.answer.empty()) << "no overwrite question was due:\n" << term.Output();
    if (row.removal == Removal::kAtQuestion) std::remove(dir.File(row.input).c_str());
    term.Type(row.answer);
    ASSERT_TRUE(OutputEndsWithOneOf(term, {kAskInputPrompt})) << term.Output();
  }
  term.Type("\r");
  ASSERT_TRUE(term.WaitForExit()) << term.Output();

  EXPECT_EQ(term.ExitStatus(), 0);
  EXPECT_EQ(term.Output(), Title() + AskInput() + AskOutput() + row.transcript + AskInput());
  EXPECT_EQ(term.Errors(), "");
  ExpectHolds(dir, row.after);
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << DescribeMode(term.ModeAfter());
  EXPECT_TRUE(term.CursorVisible());
}

std::string PexFaultName(const ::testing::TestParamInfo<PexFault>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Rows, PexFaultTest, ::testing::ValuesIn(PexFaults()), PexFaultName);

// ---------------------------------------------------------------------------
// vor

// Thursday 5 March 1992, 14:07:09 UTC, as faketime fixes it.
constexpr const char* kInstant = "1992-03-05 14:07:09";

struct VorCommand {
  const char* name;
  std::vector<std::string> arguments;
  std::string bytes;  // its whole standard output at kInstant
};

void PrintTo(const VorCommand& command, std::ostream* out) { *out << command.name; }

const VorCommand kVorCommands[] = {
    {"File", {"/FILE", "Backup", "done", "mm-dd-yy"}, "Backup done 03-05-92\r\n"},
    {"Ra", {"/RA", "}", "MyProg", "started"}, "> 05-Mar 14:07:09 MyProg started\r\n"},
    {"Fd", {"/FD", "}", "MyProg", "started"}, "\r\n> 14:07:09  MyProg started\r\n"},
    {"FdDate", {"/FD", "DATE"}, "\r\n----------  Thu 05 Mar 92, FD 2.02\r\n"},
};

enum class Sink {
  kDevFull,       // a device that is always full
  kLimitedFile,   // a file that may not grow past kFileLimit bytes
  kFileWithRoom,  // a file whose limit is the output's size exactly
  kClosedPipe,    // a pipe whose reading end was closed before the start
};

struct VorSink {
  const char* name;
  Sink sink;
  const char* reason;  // in the message; null when the write succeeds
  bool silent = false;  // status 74 without a message (the reader left)
};

void PrintTo(const VorSink& sink, std::ostream* out) { *out << sink.name; }

constexpr std::size_t kFileLimit = 8;

const VorSink kVorSinks[] = {
    {"DevFull", Sink::kDevFull, "No space left on device"},
    {"LimitedFile", Sink::kLimitedFile, "File too large"},
    {"FileWithJustRoom", Sink::kFileWithRoom, nullptr},
    {"ClosedPipe", Sink::kClosedPipe, "", true},
};

class VorFaultTest : public ::testing::TestWithParam<std::tuple<VorCommand, VorSink>> {};

TEST_P(VorFaultTest, StatusAndOneLineOnStandardError) {
  const auto& [command, sink] = GetParam();
  TempDir scratch;
  int output = -1;
  std::size_t room = command.bytes.size();
  switch (sink.sink) {
    case Sink::kDevFull:
      output = open("/dev/full", O_WRONLY | O_CLOEXEC);
      break;
    case Sink::kLimitedFile:
    case Sink::kFileWithRoom:
      if (sink.sink == Sink::kLimitedFile) room = kFileLimit;
      ASSERT_LT(kFileLimit, command.bytes.size());
      output = open(scratch.File("output").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      break;
    case Sink::kClosedPipe: {
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
      close(ends[0]);
      output = ends[1];
      break;
    }
  }
  ASSERT_GE(output, 0);
  // The limit comes after faketime, whose own start-up makes a file.
  std::vector<std::string> words = {"/usr/bin/faketime", "-f", kInstant};
  if (sink.sink == Sink::kLimitedFile || sink.sink == Sink::kFileWithRoom) {
    words.insert(words.end(), {"/usr/bin/prlimit", "--fsize=" + std::to_string(room)});
  }
  words.push_back(VOR_BINARY);
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  Finished finished = RunWithOutput(words, output,
                                    {"TZ=UTC", "FAKETIME_DONT_FAKE_MONOTONIC=1",
                                     // The sanitizers would refuse faketime's preload.
                                     "ASAN_OPTIONS=verify_asan_link_order=0"});
  close(output);

  EXPECT_FALSE(finished.timed_out);
  if (sink.reason == nullptr) {
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.errors, "");
  } else if (sink.silent) {
    EXPECT_EQ(finished.status, 74);
    EXPECT_EQ(finished.errors, "");
  } else {
    EXPECT_EQ(finished.status, 74);
    EXPECT_EQ(finished.errors.find('\n'), finished.errors.size() - 1) << "one line:\n"
                                                                      << finished.errors;
    EXPECT_NE(finished.errors.find(sink.reason), std::string::npos) << finished.errors;
    EXPECT_EQ(finished.errors.rfind("vor: ", 0), 0u) << finished.errors;
  }
  if (sink.sink == Sink::kLimitedFile || sink.sink == Sink::kFileWithRoom) {
    EXPECT_EQ(scratch.Read("output"), command.bytes.substr(0, room));
  }
}

std::string VorFaultName(const ::testing::TestParamInfo<std::tuple<VorCommand, VorSink>>& row) {
  return std::string(std::get<0>(row.param).name) + "Into" + std::get<1>(row.param).name;
}

INSTANTIATE_TEST_SUITE_P(Rows, VorFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kVorCommands),
                                            ::testing::ValuesIn(kVorSinks)),
                         VorFaultName);

}  // namespace
}  // namespace morvenix::tests
