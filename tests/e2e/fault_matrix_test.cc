// SPDX-License-Identifier: MIT
// The fault matrix: each way the file system or standard output can refuse,
// against the programs that write. For pex every row runs the dialogue on a
// terminal with its standard output in a file, and must end in a clear
// message, the next prompt, status 0 and every file as the row says (old
// outputs byte for byte, no temporary file left). For vor's log and file
// lines every row must end in status 74 and one line on standard error
// naming the reason, with no more in standard output than could be written.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/fault_files.h"
#include "tests/e2e/fault_run.h"
#include "tests/e2e/fault_texts.h"
#include "tests/e2e/kernel_setting.h"
#include "tests/harness/pty_terminal.h"
#include "tests/support/file_faults.h"
#include "tests/support/frozen_clock.h"
#include "tests/support/pex_transcript.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_dir.h"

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
  // Kernel settings for the row ("fs.protected_symlinks", "1"), put back after.
  std::vector<std::pair<std::string, std::string>> settings = {};
  int user = -1;  // pex runs as this user (and group); -1: as the test
};

// The kernel's words for a refusal of `>` into `path`, as the test itself
// meets it; empty when `>` succeeds.
std::string RedirectionRefusal(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return strerror(errno);
  std::string words = write(fd, "\r\n", 2) == 2 ? "" : strerror(errno);
  close(fd);
  return words;
}

// A directory that every user may write and only owners may rename in, as
// /tmp: where the fs.protected_* rules apply.
FileEntry Sticky(std::string path) { return Directory(std::move(path), 01777); }

constexpr int kNobody = 65534;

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
      // `>` writes a writable file in a read-only directory: written in place.
      {.name = "ReadOnlyDirectoryFileIsWrittenInPlace",
       .before = {File("in.txt", kBoxes), Directory("ro", 0555), File("ro/out.txt", "old", 0640)},
       .command = PermissionsObeyedCommand(),
       .input = "in.txt",
       .output = "ro/out.txt",
       .answer = "O",
       .transcript = Exists("ro/out.txt", "O") + Working(),
       .after = {File("in.txt", kBoxes), Directory("ro", 0555),
                 File("ro/out.txt", converted, 0640)}},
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
      // Another user's link in a sticky directory, which the kernel will not
      // follow for root (fs.protected_symlinks): there, and refused, as `>`.
      {.name = "PlantedLinkIsRefused",
       .before = {File("in.txt", kBoxes), Directory("secret", 0700),
                  File("secret/conf", "root's", 0600), Sticky("tmp"),
                  OwnedBy(Link("tmp/report.txt", "../secret/conf"), kNobody, kNobody)},
       .input = "in.txt",
       .output = "tmp/report.txt",
       .answer = "O",
       .transcript = Exists("tmp/report.txt", "O") + Working() +
                     CannotWrite("tmp/report.txt", "Permission denied"),
       .after = {File("in.txt", kBoxes), Directory("secret", 0700),
                 File("secret/conf", "root's", 0600), Sticky("tmp"),
                 Link("tmp/report.txt", "../secret/conf")},
       .settings = {{"fs.protected_symlinks", "1"}}},
      {.name = "PlantedLinkInAnotherCaseIsRefused",
       .before = {File("in.txt", kBoxes), Directory("secret", 0700),
                  File("secret/conf", "root's", 0600), Sticky("tmp"),
                  OwnedBy(Link("tmp/REPORT.TXT", "../secret/conf"), kNobody, kNobody)},
       .input = "in.txt",
       .output = "tmp/report.txt",
       .answer = "O",
       .transcript = Exists("tmp/report.txt", "O") + Working() +
                     CannotWrite("tmp/report.txt", "Permission denied"),
       .after = {File("in.txt", kBoxes), Directory("secret", 0700),
                 File("secret/conf", "root's", 0600), Sticky("tmp"),
                 Link("tmp/REPORT.TXT", "../secret/conf")},
       .settings = {{"fs.protected_symlinks", "1"}}},
      // fs.protected_regular: `>` may not write another user's file there.
      {.name = "AnotherUsersFileInAStickyDirectoryIsRefused",
       .before = {File("in.txt", kBoxes), Sticky("tmp"),
                  OwnedBy(File("tmp/report.txt", "theirs", 0644), kNobody, kNobody)},
       .input = "in.txt",
       .output = "tmp/report.txt",
       .answer = "O",
       .transcript = Exists("tmp/report.txt", "O") + Working() +
                     CannotWrite("tmp/report.txt", "Permission denied"),
       .after = {File("in.txt", kBoxes), Sticky("tmp"),
                 OwnedBy(File("tmp/report.txt", "theirs", 0644), kNobody, kNobody)},
       .settings = {{"fs.protected_regular", "2"}}},
      // fs.protected_fifos: nor another user's FIFO.
      {.name = "AnotherUsersFifoInAStickyDirectoryIsRefused",
       .before = {File("in.txt", kBoxes), Sticky("tmp"),
                  OwnedBy(Fifo("tmp/report.fifo", 0666), kNobody, kNobody)},
       .input = "in.txt",
       .output = "tmp/report.fifo",
       .answer = "O",
       .transcript = Exists("tmp/report.fifo", "O") + Working() +
                     CannotWrite("tmp/report.fifo", "Permission denied"),
       .after = {File("in.txt", kBoxes), Sticky("tmp"),
                 OwnedBy(Fifo("tmp/report.fifo", 0666), kNobody, kNobody)},
       .settings = {{"fs.protected_fifos", "1"}}},
      // `>` by another user writes root's 0666 file in a sticky directory,
      // which stays root's: written in place.
      {.name = "RootsOpenFileInAStickyDirectoryIsWrittenInPlace",
       .before = {File("in.txt", kBoxes), Sticky("tmp"),
                  OwnedBy(File("tmp/out.txt", "old", 0666), 0, 0)},
       .input = "in.txt",
       .output = "tmp/out.txt",
       .answer = "O",
       .transcript = Exists("tmp/out.txt", "O") + Working(),
       .after = {File("in.txt", kBoxes), Sticky("tmp"),
                 OwnedBy(File("tmp/out.txt", converted, 0666), 0, 0)},
       .user = kNobody},
      // A write by another user clears the set-ID bits, as the kernel does.
      {.name = "SetIdBitsGoWhenAnotherUserWrites",
       .before = {File("in.txt", kBoxes), OwnedBy(File("prog", "old", 06777), 0, 0)},
       .input = "in.txt",
       .output = "prog",
       .answer = "O",
       .transcript = Exists("prog", "O") + Working(),
       .after = {File("in.txt", kBoxes), OwnedBy(File("prog", converted, 0777), 0, 0)},
       .user = kNobody},
      // Replaced by rename, a file keeps its set-ID bits only where a write
      // would keep them: for a writer with CAP_FSETID (root), not for others.
      {.name = "OwnSetIdFileLosesItsBitsAsAWriteDoes",
       .before = {File("in.txt", kBoxes), OwnedBy(Directory("home", 0755), kNobody, kNobody),
                  OwnedBy(File("home/prog", "old", 06755), kNobody, kNobody)},
       .input = "in.txt",
       .output = "home/prog",
       .answer = "O",
       .transcript = Exists("home/prog", "O") + Working(),
       .after = {File("in.txt", kBoxes), Directory("home", 0755),
                 OwnedBy(File("home/prog", converted, 0755), kNobody, kNobody)},
       .user = kNobody},
      {.name = "RootKeepsSetIdBitsAsAWriteDoes",
       .before = {File("in.txt", kBoxes), OwnedBy(File("prog", "old", 06755), kNobody, kNobody)},
       .input = "in.txt",
       .output = "prog",
       .answer = "O",
       .transcript = Exists("prog", "O") + Working(),
       .after = {File("in.txt", kBoxes),
                 OwnedBy(File("prog", converted, 06755), kNobody, kNobody)}},
      // A group the writer is not in cannot be given to a new file: the old
      // one is written in place and keeps it.
      {.name = "GroupTheWriterIsNotInIsKept",
       .before = {File("in.txt", kBoxes), OwnedBy(Directory("home", 0755), kNobody, kNobody),
                  OwnedBy(File("home/out.txt", "old", 0660), kNobody, 1)},
       .input = "in.txt",
       .output = "home/out.txt",
       .answer = "O",
       .transcript = Exists("home/out.txt", "O") + Working(),
       .after = {File("in.txt", kBoxes), Directory("home", 0755),
                 OwnedBy(File("home/out.txt", converted, 0660), kNobody, 1)},
       .user = kNobody},
      // Every name of a file with several sees the new content, as with `>`.
      {.name = "HardLinksShareTheNewContent",
       .before = {File("in.txt", kBoxes), File("a.txt", "old", 0640), HardLink("b.txt", "a.txt")},
       .input = "in.txt",
       .output = "a.txt",
       .answer = "O",
       .transcript = Exists("a.txt", "O") + Working(),
       .after = {File("in.txt", kBoxes), File("a.txt", converted, 0640),
                 File("b.txt", converted, 0640)}},
      // A loop of links is there, and refused with the kernel's words.
      {.name = "LoopOfLinksIsThereAndRefused",
       .before = {File("in.txt", kBoxes), Link("loop", "loop")},
       .input = "in.txt",
       .output = "loop",
       .answer = "O",
       .transcript = Exists("loop", "O") + Working() +
                     CannotWrite("loop", "Too many levels of symbolic links"),
       .after = {File("in.txt", kBoxes), Link("loop", "loop")}},
      // The messages of `>` for a name that ends in "/".
      {.name = "NewNameWithATrailingSlash",
       .before = {File("in.txt", kBoxes)},
       .input = "in.txt",
       .output = "newdir/",
       .transcript = Working() + CannotWrite("newdir/", "Is a directory"),
       .after = {File("in.txt", kBoxes)}},
      {.name = "FileNameWithATrailingSlash",
       .before = {File("in.txt", kBoxes)},
       .input = "in.txt",
       .output = "in.txt/",
       .transcript = Working() + CannotWrite("in.txt/", "Is a directory"),
       .after = {File("in.txt", kBoxes)}},
      // proc files are written as `>` writes them, with the kernel's words
      // where it refuses.
      {.name = "ProcFileIsWritten",
       .before = {File("in.txt", kBoxes)},
       .input = "in.txt",
       .output = "/proc/self/comm",
       .answer = "O",
       .transcript = Exists("/proc/self/comm", "O") + Working(),
       .after = {File("in.txt", kBoxes)}},
      {.name = "ProcFileRefusesAsForARedirection",
       .before = {File("in.txt", kBoxes)},
       .input = "in.txt",
       .output = "/proc/version",
       .answer = "O",
       .transcript = Exists("/proc/version", "O") + Working() +
                     CannotWrite("/proc/version", RedirectionRefusal("/proc/version")),
       .after = {File("in.txt", kBoxes)}},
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

bool LaidOutByRoot(const PexFault& row) {
  if (row.user >= 0) return true;
  for (const FileEntry& e : row.before) {
    if (e.owner >= 0 || e.group >= 0) return true;
  }
  return false;
}

TEST_P(PexFaultTest, MessageNextPromptAndNothingLost) {
  const PexFault& row = GetParam();
  if (LaidOutByRoot(row) && geteuid() != 0) GTEST_SKIP() << "another user's files need root";
  std::vector<std::unique_ptr<KernelSetting>> settings;
  for (const auto& [name, value] : row.settings) {
    settings.push_back(std::make_unique<KernelSetting>(name, value));
    if (!settings.back()->refusal().empty()) GTEST_SKIP() << settings.back()->refusal();
  }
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
  std::unique_ptr<ProgramForAnyUser> copy;
  if (row.user >= 0) {
    // The user must reach pex and the row's directory.
    copy = std::make_unique<ProgramForAnyUser>(PEX_BINARY);
    chmod(dir.path().c_str(), 0755);
    const std::string id = std::to_string(row.user);
    binary = "/usr/bin/setpriv";
    arguments = {"--reuid=" + id, "--regid=" + id, "--clear-groups", copy->path()};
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

// Thursday 5 March 1992, 14:07:09 UTC, the instant the clock is stopped at.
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
  const char* reason;   // in the message; null when the write succeeds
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
  std::vector<std::string> words;
  if (sink.sink == Sink::kLimitedFile || sink.sink == Sink::kFileWithRoom) {
    words.insert(words.end(), {"/usr/bin/prlimit", "--fsize=" + std::to_string(room)});
  }
  words.push_back(VOR_BINARY);
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  FrozenClock clock(kInstant);
  Finished finished = RunWithOutput(words, output, clock.environment());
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
