// SPDX-License-Identifier: MIT
#include "converter/dialogue_conversion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "services/host/posix_files.h"
#include "tests/support/file_faults.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

// Runs whole-file conversions on real files in a temporary directory and checks the bytes written,
// the progress reports, the permissions and what stays behind after a failure. Tests share one
// host file system object but make their own directory, so none depends on another's files. A test
// writes its input, calls ConvertFile, and then reads the directory back, comparing larger texts
// with ReferenceConversion. Limits on the process, such as the umask, are set around the
// conversion alone and lifted before the checks.
FileSystem& HostFiles() {
  // Built on the first call and kept until the program ends, so the reference returned stays valid
  // in every test.
  static const std::unique_ptr<FileSystem> files = NewPosixFileSystem();
  return *files;
}

using tests::FileSizeLimit;
using tests::PermissionsObeyed;
using tests::ReferenceConversion;
using tests::TempDir;
using Failure = ConversionResult::Failure;

// A file of the test's directory, by its host path.
FileName HostFile(const TempDir& dir, const std::string& name) {
  return FileName::FromHostPath(dir.File(name));
}

// Text with CR LF, lone CR and lone LF line ends, box drawings, control
// codes and one line far longer than any buffer of the tests.
std::string MixedText() {
  std::string text;
  // The fixed seed and the plain remainder, with no library distribution, give the same text on
  // each run, so a failure can be repeated.
  std::mt19937 random(437);
  // The NUL needs the counted constructor: a string made from the literal "\0" would be empty.
  const std::string pieces[] = {"\r\n",
                                "\r",
                                "\n",
                                "abc",
                                "\xc9\xcd\xcd\xbb",
                                "\xb3 \xb3",
                                "\t",
                                "\x1a",
                                std::string(1, '\0'),
                                "\x82\x9c",
                                "\xdb\xdf"};
  for (int i = 0; i < 3000; ++i) text += pieces[random() % std::size(pieces)];
  // The text ends without a line end, so each conversion of it must also add the closing CR LF.
  text += std::string(5000, '\xc4') + "\r\n" + "last line";
  return text;
}

// The mask drops the file type bits and keeps the permissions with the set-id and sticky bits, so
// the result compares directly with an octal mode such as 0644.
unsigned Mode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// The buffers are given as piece size, then output size; an empty {} keeps the defaults of
// ConversionBuffers. The name serves only to tell the cases apart in a failure message.
struct BufferCase {
  const char* name;
  ConversionBuffers buffers;
};

// Pieces and output buffers of every awkward size: a CR at the end of one and
// its LF at the start of the next, output buffers that fill up mid-piece.
TEST(ConvertFileTest, AnyBufferSizesGiveTheSameFile) {
  // With {4096, 100} a single piece fills the output about forty times, while {1, 4} makes each CR
  // LF pair arrive in two reads.
  const BufferCase cases[] = {
      {"one-byte pieces, smallest output", {1, 4}}, {"odd sizes", {3, 5}},
      {"pieces shorter than a block", {7, 16}},     {"pieces of a block and one", {33, 64}},
      {"output smaller than a piece", {4096, 100}}, {"program sizes", {}},
  };
  TempDir dir;
  std::string text = MixedText();
  dir.Write("in.txt", text);
  for (const BufferCase& c : cases) {
    for (DialogueConverter::Target kernel : DialogueConverter::SupportedTargets()) {
      ConversionResult result = ConvertFile(HostFiles(), HostFile(dir, "in.txt"),
                                            HostFile(dir, "out.txt"), c.buffers, kernel);
      ASSERT_TRUE(result.ok()) << c.name << ": " << result.status.words();
      EXPECT_EQ(dir.Read("out.txt"), ReferenceConversion(text))
          << c.name << ", " << DialogueConverter::TargetName(kernel);
    }
  }
}

// The progress report follows the reads: it grows with each piece, never
// passes the input's size, and reaches it before the conversion ends.
TEST(ConvertFileTest, ProgressFollowsTheReadsToTheWholeSize) {
  TempDir dir;
  std::string text = MixedText();
  dir.Write("in.txt", text);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
  auto progress = [&](std::uint64_t read, std::uint64_t size) { reports.emplace_back(read, size); };
  ASSERT_TRUE(ConvertFile(HostFiles(), HostFile(dir, "in.txt"), HostFile(dir, "out.txt"),
                          {1000, 64}, DialogueConverter::BestTarget(), progress)
                  .ok());
  // The division rounds up, since the last piece may be short: 2500 bytes would make 3 reports, of
  // 1000, 2000 and 2500. It also means that finding the end of the file adds no report.
  ASSERT_EQ(reports.size(), (text.size() + 999) / 1000);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].second, text.size()) << i;
    EXPECT_EQ(reports[i].first, std::min<std::uint64_t>((i + 1) * 1000, text.size())) << i;
  }
}

TEST(ConvertFileTest, EmptyInputGivesAnEmptyOutput) {
  TempDir dir;
  dir.Write("in.txt", "");
  dir.Write("out.txt", "old");
  // An empty text has no last line to close, so no CR LF is added, and the old content must still
  // go.
  ASSERT_TRUE(ConvertFile(HostFiles(), HostFile(dir, "in.txt"), HostFile(dir, "out.txt")).ok());
  EXPECT_EQ(dir.Read("out.txt"), "");
}

TEST(ConvertFileTest, InputMayBeTheOutput) {
  TempDir dir;
  std::string text = MixedText();
  dir.Write("same.txt", text);
  // The text is over 5000 bytes and the pieces only 64, so output is ready long before the input
  // is read to its end. Writing it straight into the file would destroy input not yet read.
  ASSERT_TRUE(
      ConvertFile(HostFiles(), HostFile(dir, "same.txt"), HostFile(dir, "same.txt"), {64, 64})
          .ok());
  EXPECT_EQ(dir.Read("same.txt"), ReferenceConversion(text));
  EXPECT_EQ(dir.Snapshot().size(), 1u) << "nothing left beside it";
}

TEST(ConvertFileTest, ExistingOutputKeepsItsPermissions) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  // Three modes are used so that no single default for new files could pass for all of them.
  for (unsigned mode : {0640u, 0604u, 0755u}) {
    dir.Write("out.txt", "old");
    // chmod sets the mode exactly, whatever the umask, which open would apply to a new file.
    chmod(dir.File("out.txt").c_str(), mode);
    ASSERT_TRUE(ConvertFile(HostFiles(), HostFile(dir, "in.txt"), HostFile(dir, "out.txt")).ok());
    EXPECT_EQ(Mode(dir.File("out.txt")), mode) << std::oct << mode;
  }
}

TEST(ConvertFileTest, NewOutputGetsTheUsualPermissions) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  // The umask belongs to the process, so it is fixed here to make the result predictable: 0666
  // without 022 is 0644.
  mode_t mask = umask(022);
  ConversionResult result =
      ConvertFile(HostFiles(), HostFile(dir, "in.txt"), HostFile(dir, "new.txt"));
  // Restored before the assertion, which returns from the test when it fails and would leave the
  // changed mask to later tests.
  umask(mask);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(Mode(dir.File("new.txt")), 0644u);
}

TEST(ConvertFileTest, OutputThroughASymbolicLinkReplacesItsTarget) {
  TempDir dir;
  dir.Write("in.txt", "\xc4\r\n");
  std::filesystem::create_directory(dir.File("sub"));
  dir.Write("sub/target.txt", "old");
  // The link text is relative, so it is resolved from the directory that holds the link, not from
  // the working directory of the test.
  std::filesystem::create_symlink("sub/target.txt", dir.File("link.txt"));
  std::filesystem::create_symlink("nowhere.txt", dir.File("dangling.txt"));

  ASSERT_TRUE(ConvertFile(HostFiles(), HostFile(dir, "in.txt"), HostFile(dir, "link.txt")).ok());
  // Renaming a finished file over the link's own name would turn the link into a regular file; it
  // is the target that must change.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.txt")));
  EXPECT_EQ(dir.Read("sub/target.txt"), "-\r\n");

  ASSERT_TRUE(
      ConvertFile(HostFiles(), HostFile(dir, "in.txt"), HostFile(dir, "dangling.txt")).ok());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling.txt")));
  // A link to a missing file counts as a name for a new file, which appears where the link points.
  EXPECT_EQ(dir.Read("nowhere.txt"), "-\r\n");
}

TEST(ConvertFileTest, NamesDifferingOnlyInCaseMeanTheFile) {
  TempDir dir;
  dir.Write("In.Txt", "\xcd");
  dir.Write("OUT.TXT", "old");
  ASSERT_TRUE(ConvertFile(HostFiles(), HostFile(dir, "in.txt"), HostFile(dir, "out.txt")).ok());
  // Read by its stored name: had the conversion made a second file called out.txt, this one would
  // still hold "old".
  EXPECT_EQ(dir.Read("OUT.TXT"), "=\r\n");
}

TEST(ConvertFileTest, AnOutputThatIsNoRegularFileIsWrittenDirectly) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  ASSERT_TRUE(
      ConvertFile(HostFiles(), HostFile(dir, "in.txt"), FileName::FromHostPath("/dev/null")).ok());
  struct stat st {};
  ASSERT_EQ(stat("/dev/null", &st), 0);
  // Moving a finished file over the name would, for a user with the rights to do it, leave a
  // regular file in place of the device.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// The failing side is checked apart from the reason, because both sides can give the same words:
// "Is a directory" occurs for input and output.
struct FailureCase {
  const char* name;
  std::string input;   // relative to the test directory
  std::string output;  // relative to the test directory
  Failure failure;
  std::string reason;
};

// Every failure names the file and the system's reason, and leaves the old
// output, and nothing else, in the directory.
TEST(ConvertFileTest, FailuresLeaveTheOldOutput) {
  const FailureCase cases[] = {
      {"input missing", "missing.txt", "out.txt", Failure::kInput, "No such file or directory"},
      {"input a directory", "dir", "out.txt", Failure::kInput, "Is a directory"},
      {"output directory missing", "in.txt", "nodir/out.txt", Failure::kOutput,
       "No such file or directory"},
      {"output a directory", "in.txt", "dir", Failure::kOutput, "Is a directory"},
      {"output inside a file", "in.txt", "in.txt/out.txt", Failure::kOutput, "Not a directory"},
  };
  for (const FailureCase& c : cases) {
    // A new directory for each case keeps the traces of one failure out of the next comparison.
    TempDir dir;
    dir.Write("in.txt", "AB\r\n");
    dir.Write("out.txt", "old");
    std::filesystem::create_directory(dir.File("dir"));
    auto before = dir.Snapshot();
    ConversionResult result =
        ConvertFile(HostFiles(), HostFile(dir, c.input), HostFile(dir, c.output));
    EXPECT_EQ(result.failure, c.failure) << c.name;
    EXPECT_EQ(result.status.words(), c.reason) << c.name;
    EXPECT_EQ(dir.Snapshot(), before) << c.name;
  }
}

// A read-only directory takes no new file beside the old one: the old one is
// written in place, as `>` writes it.
TEST(ConvertFileTest, ReadOnlyDirectoryIsWrittenInPlace) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  std::filesystem::create_directory(dir.File("ro"));
  dir.Write("ro/out.txt", "old");
  // Mode 0555 forbids adding or renaming entries in the directory, yet out.txt inside it can still
  // be opened for writing. Root is not held back by these bits.
  chmod(dir.File("ro").c_str(), 0555);
  ConversionResult result;
  {
    // Lives only for the conversion; the result is declared outside the block so that the checks
    // can run after it.
    PermissionsObeyed obeyed;
    result = ConvertFile(HostFiles(), HostFile(dir, "in.txt"), HostFile(dir, "ro/out.txt"));
  }
  EXPECT_EQ(result.failure, Failure::kNone) << result.status.words();
  EXPECT_EQ(dir.Read("ro/out.txt"), "AB\r\n");
  // Counts the entries of the directory: out.txt alone, with no unfinished file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("ro")),
                          std::filesystem::directory_iterator()),
            1);
}

// A file size limit fails the writes as a full disk does, midway through a
// file of several buffers.
TEST(ConvertFileTest, FullDiskMidwayLeavesTheOldOutput) {
  TempDir dir;
  // Written before the limit is set, as its 3 MiB would not fit under it.
  dir.Write("in.txt", std::string(3 << 20, 'a'));
  dir.Write("out.txt", "old");
  ConversionResult result;
  {
    // The limit of 1 MiB has room for four output buffers of 256 KiB, out of the twelve or so that
    // the text needs, so the failure comes after some writes have succeeded.
    FileSizeLimit limit(1 << 20);
    result = ConvertFile(HostFiles(), HostFile(dir, "in.txt"), HostFile(dir, "out.txt"),
                         {1 << 18, 1 << 18});
  }
  EXPECT_EQ(result.failure, Failure::kOutput);
  EXPECT_EQ(result.status.words(), "File too large");
  EXPECT_EQ(dir.Read("out.txt"), "old");
  EXPECT_EQ(dir.Snapshot().size(), 2u) << "the new file is gone";
}

}  // namespace
}  // namespace morvenix
