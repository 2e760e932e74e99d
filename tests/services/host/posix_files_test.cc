// SPDX-License-Identifier: MIT
#include "services/host/posix_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

using tests::TempDir;

class FilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  // A file of the test's directory by its host path.
  FileName Host(const std::string& name) const { return FileName::FromHostPath(Path(name)); }
  // A file of the test's directory by a code page 437 name, as a program
  // made it: the name's host bytes are its UTF-8, the directory's its own.
  FileName Cp437Name(const std::string& cp437_name) const {
    FileName name(cp437_name);
    return FileName(FileName::FromHostPath(Path("")).text + name.text, Path("") + name.host_bytes);
  }
  TempDir dir_;
  std::unique_ptr<FileSystem> files_ = NewPosixFileSystem();
};

TEST_F(FilesTest, FileExistsFollowsDosRules) {
  dir_.Write("REPORT.TXT", "x");
  dir_.Write(".hidden", "x");
  dir_.Write("NOEXT", "x");
  mkdir(Path("folder.dir").c_str(), 0755);
  struct Case {
    const char* name;
    std::string file;
    Integer exists;
  } cases[] = {
      {"exact name", "REPORT.TXT", kTrue},
      {"other case", "report.txt", kTrue},
      {"hidden file", ".hidden", kTrue},
      {"directory", "folder.dir", kFalse},
      {"directory by wildcard", "*.dir", kFalse},
      {"star for the name", "*.TXT", kTrue},
      {"star in lower case", "*.txt", kTrue},
      {"question marks", "REPOR?.T?T", kTrue},
      {"star dot star matches a name without extension", "NOE*.*", kTrue},
      {"no such extension", "*.BAK", kFalse},
      {"missing", "MISSING.TXT", kFalse},
  };
  for (const Case& c : cases) EXPECT_EQ(files_->FileExists(Host(c.file)), c.exists) << c.name;
  EXPECT_EQ(files_->FileExists(FileName("")), kFalse);
  EXPECT_EQ(files_->FileExists(Host("nowhere/x")), kFalse);
}

// A name that the kernel refuses to look up is there, never missing, so
// that nothing is written there unasked: a loop of links, a name in a
// directory that may not be searched.
TEST_F(FilesTest, RefusedLookUpsCountAsThere) {
  ASSERT_EQ(symlink("loop", Path("loop").c_str()), 0);
  mkdir(Path("locked").c_str(), 0755);
  dir_.Write("locked/x", "x");
  chmod(Path("locked").c_str(), 0);
  {
    tests::PermissionsObeyed obeyed;
    EXPECT_EQ(files_->FileExists(Host("loop")), kTrue);
    EXPECT_EQ(files_->FileExists(Host("locked/x")), kTrue);
  }
  chmod(Path("locked").c_str(), 0755);
}

TEST_F(FilesTest, NamesAreCodePage437OnTheWayIn) {
  dir_.Write("caf\u00e9.txt", "x");
  EXPECT_EQ(files_->FileExists(Cp437Name("caf\x82.txt")), kTrue);
  EXPECT_EQ(files_->FileExists(Cp437Name("CAF\x82.TXT")), kTrue);
}

// A name keeps its own bytes: two names that both show as "??.txt" are two
// files, and neither is a wildcard for the other.
TEST_F(FilesTest, NamesWithCharactersCodePage437LacksNameOnlyTheirOwnFile) {
  const std::string present = "\u603b\u7ed3.txt";  // 总结.txt
  const std::string missing = "\u62a5\u544a.txt";  // 报告.txt
  dir_.Write(present, "kept");
  auto typed = [&](const std::string& host) { return FileName("??.txt", Path(host)); };
  EXPECT_EQ(files_->FileExists(typed(present)), kTrue);
  EXPECT_EQ(files_->FileExists(typed(missing)), kFalse);
  EXPECT_EQ(files_->PathOf(typed(missing)), Path(missing)) << "created under its own name";
  EXPECT_FALSE(files_->OpenInput(typed(missing), 64).ok());
  // A "?" the user typed is still a wildcard, for one whole character.
  auto host = [&](const std::string& name) { return FileName(name, Path(name)); };
  EXPECT_EQ(files_->FileExists(host("\u603b?.txt")), kTrue);
  EXPECT_EQ(files_->FileExists(host("?.txt")), kFalse);
  EXPECT_EQ(files_->FileExists(host("??.TXT")), kTrue);
}

// The case rule picks the first name in byte order when several differ only
// in case, the same every time.
TEST_F(FilesTest, CaseRulePicksTheFirstInByteOrder) {
  dir_.Write("b.TXT", "second");
  dir_.Write("B.txt", "first");
  EXPECT_EQ(files_->PathOf(Host("b.txt")), Path("B.txt"));
  auto opened = files_->OpenInput(Host("B.TXT"), 64);
  ASSERT_TRUE(opened.ok());
  auto& input = opened.value();
  std::string_view piece;
  ASSERT_TRUE(input->Next(piece).ok());
  EXPECT_EQ(piece, "first");
}

// A name with a NUL byte in it (a keyboard line can hold one) names no file:
// the system would see only the part before the NUL, which is another file.
TEST_F(FilesTest, NameWithNulNamesNoFile) {
  dir_.Write("REPORT.TXT", "kept");
  const std::string with_nul = Path("REPORT.TXT") + std::string(1, '\0') + "x";
  struct Case {
    const char* name;
    std::string file;
  } const cases[] = {
      {"NUL after the whole name", with_nul},
      {"NUL at the end", Path("REPORT.TXT") + std::string(1, '\0')},
      {"NUL inside the name", Path("REP") + std::string(1, '\0') + "ORT.TXT"},
      {"NUL before a wildcard", Path("R*") + std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files_->FileExists(FileName::FromHostPath(c.file)), kFalse) << c.name;
    EXPECT_EQ(files_->PathOf(FileName::FromHostPath(c.file)), "") << c.name;
  }

  auto opened = files_->OpenInput(FileName::FromHostPath(with_nul), 64);
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.status().words(), "No such file or directory");
  EXPECT_FALSE(files_->CreateOutput(FileName::FromHostPath(with_nul), 64).ok());
  EXPECT_EQ(dir_.Read("REPORT.TXT"), "kept") << "the file before the NUL is not replaced";
  EXPECT_EQ(dir_.Snapshot().size(), 1u) << "nothing created beside it";
}

// The look-ups alone answer every question of names as the whole file system
// does, and open, create and replace nothing.
TEST_F(FilesTest, LookUpsAloneFindFilesAndOpenNone) {
  dir_.Write("REPORT.TXT", "kept");
  mkdir(Path("folder.dir").c_str(), 0755);
  std::unique_ptr<FileSystem> look_ups = NewPosixLookUps();
  for (const char* name : {"REPORT.TXT", "report.txt", "*.TXT", "R?PORT.*", "folder.dir",
                           "MISSING.TXT", "nowhere/x"}) {
    EXPECT_EQ(look_ups->FileExists(Host(name)), files_->FileExists(Host(name))) << name;
    EXPECT_EQ(look_ups->PathOf(Host(name)), files_->PathOf(Host(name))) << name;
  }

  EXPECT_FALSE(look_ups->OpenInput(Host("REPORT.TXT"), 64).ok());
  EXPECT_FALSE(look_ups->CreateOutput(Host("REPORT.TXT"), 64).ok());
  EXPECT_FALSE(look_ups->CreateOutput(Host("NEW.TXT"), 64).ok());
  EXPECT_FALSE(look_ups->OpenStandardInput(64).ok());
  EXPECT_FALSE(look_ups->CreateStandardOutput(64).ok());
  const std::vector<std::pair<std::string, std::string>> left = {{"REPORT.TXT", "kept"},
                                                                 {"folder.dir", "<dir>"}};
  EXPECT_EQ(dir_.Snapshot(), left) << "nothing replaced, nothing created";
}

}  // namespace
}  // namespace morvenix
