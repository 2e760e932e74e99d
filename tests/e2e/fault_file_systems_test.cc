// SPDX-License-Identifier: MIT
// The file-system matrix: pex's command line writing onto file systems that
// differ where writing can fail (ext4; ext2 without fallocate; tmpfs; vfat
// without owners, links or unnamed files; bindfs, a FUSE file system without
// unnamed files or fallocate; btrfs, which copies every block it writes),
// each way of writing (a new file, a replacement by rename, a write in place
// that grows or shrinks the file) against a full disk and a file size limit
// at many points, and the dialogue on a full disk; and against signals
// (fault_file_system_kills_test.cc: of a 200 MiB conversion). Every run
// must leave the old file byte for byte or the whole new one, say why it
// failed, and leave nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "tests/e2e/fault_texts.h"
#include "tests/e2e/file_system_matrix.h"
#include "tests/e2e/mounted_file_system.h"
#include "tests/support/pex_transcript.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

struct WayCase {
  const char* name;
  Way way;
};

constexpr WayCase kWays[] = {
    {"new file", Way::kNewFile},
    {"rename", Way::kRename},
    {"in place, longer", Way::kInPlaceGrowing},
    {"in place, shorter", Way::kInPlaceCutting},
    {"in place, completed in /tmp", Way::kInPlaceFromTmp},
};

// Checks what a run that failed or succeeded left: the old output or the new
// one, under every name, and no other file but `others`.
void ExpectOldOrNew(const MountedFileSystem& fs, Way way, const std::string& old,
                    const std::string& fresh, const RunResult& result,
                    const std::vector<std::string>& others, const std::string& where) {
  const std::string out = ReadFile(fs.File("out"));
  if (result.status == 0) {
    EXPECT_EQ(result.errors, "") << where;
    EXPECT_TRUE(out == fresh) << where << ": the new output is " << out.size() << " bytes, not "
                              << fresh.size();
  } else {
    EXPECT_EQ(result.status, 1) << where << ": " << result.errors;
    EXPECT_EQ(result.errors.rfind("pex: " + fs.File("out") + ": ", 0), 0u) << where;
    if (way == Way::kNewFile) {
      EXPECT_EQ(access(fs.File("out").c_str(), F_OK), -1) << where << ": a new output was left";
    } else {
      EXPECT_TRUE(out == old) << where << ": the old output is now " << out.size() << " bytes";
    }
  }
  if (InPlace(way)) {
    EXPECT_TRUE(ReadFile(fs.File("out.link")) == out) << where;
  }
  std::vector<std::string> expected = others;
  if (way != Way::kNewFile || result.status == 0) expected.push_back("out");
  if (InPlace(way)) expected.push_back("out.link");
  std::vector<std::string> names = Names(fs.path());
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected) << where << ": nothing but the outputs is left";
}

class FileSystemFaultTest : public ::testing::TestWithParam<FileSystemKind> {};

// A full disk at many points of each way: from no room at all to room for
// the new content twice over. ext2 and bindfs give no fallocate, and
// btrfs's copy on write needs new room for every block it overwrites.
TEST_P(FileSystemFaultTest, FullDiskKeepsTheOldOutputOrWritesTheNew) {
  const FileSystemKind& kind = GetParam();
  MountedFileSystem fs(kind.type, kind.small);
  if (!fs.refusal().empty()) GTEST_SKIP() << fs.refusal();
  TempDir dir;
  const std::string input = Repeated(kBoxes, kind.input);
  dir.Write("in", input);
  const std::string fresh = Converted(input);
  const std::size_t size = fresh.size();
  int kept = 0;
  for (const WayCase& way : kWays) {
    int outcomes[2] = {0, 0};
    std::string reasons;
    const std::string old =
        Repeated(std::string("old\n"), way.way == Way::kInPlaceCutting ? size * 2 : size / 2);
    for (std::size_t room :
         {std::size_t{0}, size / 4, size / 2, size, size * 3 / 2, size * 2, size * 3, size * 4}) {
      const std::string where =
          std::string(kind.name) + ", " + way.name + ", " + std::to_string(room) + " bytes free";
      std::string skip;
      if (!LayOutOld(fs, way.way, old, skip)) {
        std::cout << kind.name << ", " << way.name << ": " << skip << "\n";
        break;
      }
      LeaveRoom(fs, "filler", room);
      std::vector<std::string> words = Starter(way.way);
      words.insert(words.end(), {PEX_BINARY, dir.File("in"), fs.File("out")});
      RunResult result = RunBinary(words.front(), WithArguments({words.begin() + 1, words.end()}));
      Unlock(fs);
      ExpectOldOrNew(fs, way.way, old, fresh, result, {"filler"}, where);
      ++outcomes[result.status == 0 ? 0 : 1];
      const std::size_t colon = result.errors.rfind(": ");
      const std::string reason =
          colon == std::string::npos ? result.errors : result.errors.substr(colon + 2);
      if (result.status != 0 && reasons.find(reason) == std::string::npos) reasons += reason;
      for (const std::string& name : Names(fs.path())) std::remove(fs.File(name).c_str());
    }
    std::cout << kind.name << ", " << way.name << ": " << outcomes[0] << " runs wrote the new, "
              << outcomes[1] << " kept the old\n"
              << reasons;
    kept += outcomes[1];
  }
  EXPECT_GT(kept, 0) << "no run met a full disk";
}

// A file size limit at many points of each way, the limit as it falls on the
// new file, the file it is completed in, or the old file's growth.
TEST_P(FileSystemFaultTest, SizeLimitKeepsTheOldOutputOrWritesTheNew) {
  const FileSystemKind& kind = GetParam();
  MountedFileSystem fs(kind.type, kind.small);
  if (!fs.refusal().empty()) GTEST_SKIP() << fs.refusal();
  TempDir dir;
  const std::string input = Repeated(kBoxes, 64 * 1024);
  dir.Write("in", input);
  const std::string fresh = Converted(input);
  const std::size_t size = fresh.size();
  for (const WayCase& way : kWays) {
    const std::string old =
        Repeated(std::string("old\n"), way.way == Way::kInPlaceCutting ? size * 2 : size / 2);
    for (std::size_t limit : {std::size_t{0}, std::size_t{1}, size / 3, size / 2, size - 1, size}) {
      const std::string where =
          std::string(kind.name) + ", " + way.name + ", limit " + std::to_string(limit);
      std::string skip;
      if (!LayOutOld(fs, way.way, old, skip)) break;
      std::vector<std::string> words = {"/usr/bin/prlimit", "--fsize=" + std::to_string(limit)};
      for (const std::string& word : Starter(way.way)) words.push_back(word);
      words.insert(words.end(), {PEX_BINARY, dir.File("in"), fs.File("out")});
      RunResult result = RunBinary(words.front(), WithArguments({words.begin() + 1, words.end()}));
      Unlock(fs);
      // The old file may be longer than the limit: only its growth counts.
      ExpectOldOrNew(fs, way.way, old, fresh, result, {}, where);
      // Or a write in place refused where no room can be made sure.
      if (result.status == 1 && result.errors.find("File too large") == std::string::npos) {
        EXPECT_TRUE(InPlace(way.way) || way.way == Way::kInPlaceFromTmp)
            << where << ": " << result.errors;
        EXPECT_NE(result.errors.find("Operation not supported"), std::string::npos) << where;
      }
      for (const std::string& name : Names(fs.path())) std::remove(fs.File(name).c_str());
    }
  }
}

// The dialogue writes by the same rules: the old output in place, on a disk
// that fills up at many points, stays whole unless the new one is.
TEST_P(FileSystemFaultTest, DialogueOnAFullDiskKeepsTheOldOutputOrWritesTheNew) {
  const FileSystemKind& kind = GetParam();
  MountedFileSystem fs(kind.type, kind.small);
  if (!fs.refusal().empty()) GTEST_SKIP() << fs.refusal();
  TempDir dir;
  const std::string input = Repeated(kBoxes, kind.input);
  dir.Write("in", input);
  RunOptions dos;
  dos.arguments = {"--dos", dir.File("in"), dir.File("out")};
  ASSERT_EQ(RunBinary(PEX_BINARY, dos).status, 0);
  const std::string fresh = dir.Read("out");
  const std::string old = Repeated(std::string("old\r\n"), fresh.size() / 2);
  const std::string prefix =
      pex::Title() + pex::AskInput() + pex::AskOutput() + pex::Exists("out", "O") + pex::Working();
  int kept = 0;
  for (std::size_t room : {std::size_t{0}, fresh.size() / 2, fresh.size(), fresh.size() * 3 / 2,
                           fresh.size() * 2, fresh.size() * 3}) {
    const std::string where = std::string(kind.name) + ", " + std::to_string(room) + " bytes free";
    std::string skip;
    if (!LayOutOld(fs, Way::kInPlaceGrowing, old, skip)) GTEST_SKIP() << skip;
    LeaveRoom(fs, "filler", room);
    RunOptions options;
    options.directory = fs.path();
    options.input = dir.File("in") + "\nout\nO\n\n";
    RunResult result = RunBinary(PEX_BINARY, options);
    EXPECT_EQ(result.status, 0) << where << result.errors;
    const std::string out = ReadFile(fs.File("out"));
    if (out == old) {
      ++kept;
      const std::string cannot = pex::CannotWrite("out", "");
      EXPECT_EQ(result.output.rfind(prefix + cannot.substr(0, cannot.find(": ") + 2), 0), 0u)
          << where << ": " << result.output.substr(prefix.size());
    } else {
      EXPECT_TRUE(out == fresh) << where << ": neither old nor new, " << out.size() << " bytes";
      EXPECT_EQ(result.output, prefix + pex::AskInput()) << where;
    }
    EXPECT_TRUE(ReadFile(fs.File("out.link")) == out) << where;
    std::vector<std::string> names = Names(fs.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "out", "out.link"})) << where;
    for (const std::string& name : Names(fs.path())) std::remove(fs.File(name).c_str());
  }
  EXPECT_GT(kept, 0) << "no run met a full disk";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FileSystemFaultTest, ::testing::ValuesIn(FileSystemKinds()),
                         KindName);

}  // namespace
}  // namespace morvenix::tests
