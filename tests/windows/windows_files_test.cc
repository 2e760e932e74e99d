// SPDX-License-Identifier: MIT
#include "services/windows/windows_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "services/windows/system_words.h"
#include "services/windows/wide_text.h"

namespace morvenix {
namespace {

// A fresh folder under the temporary folder, its path ending in "/", removed
// with what it holds.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id separates test programs running at once and the tick count separates tests
    // within one, giving a name such as "mvx4120-98765/". The closing "/" matters: names are
    // simply appended to `folder_`.
    folder_ = Narrow(temp) + "mvx" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(GetTickCount64()) + "/";
    ASSERT_TRUE(CreateDirectoryW(Widen(folder_).c_str(), nullptr));
    files_ = NewWindowsFileSystem();
  }
  void TearDown() override {
    // Goes one level deep only, so a test that nests folders has to empty them itself before this
    // runs.
    for (const std::string& name : Entries()) {
      std::wstring path = Widen(folder_ + name);
      // DeleteFileW refuses a read-only file, and one test leaves such a file behind, so the
      // attributes are reset first.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      // DeleteFileW fails on a folder, which then falls to RemoveDirectoryW; that call takes empty
      // folders only.
      if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
    }
    RemoveDirectoryW(Widen(folder_).c_str());
  }

  std::string Path(const std::string& name) const { return folder_ + name; }
  // Goes straight to Win32 instead of through `files_`, so the starting state of a test does not
  // rest on the code being tested. The handle shares nothing, so it must be closed before anyone
  // else can open the file.
  void Write(const std::string& name, const std::string& bytes) {
    HANDLE file = CreateFileW(Widen(Path(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              0, nullptr);
    DWORD done = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(file);
  }
  // A failed open comes back as its words in "<" and ">", so a comparison with the expected
  // content fails and shows the cause. Reading ends at an empty piece or a failed Next, and gives
  // what had arrived by then.
  std::string Read(const std::string& name) {
    auto opened = files_->OpenPath(Path(name), 7);
    if (!opened.ok()) return "<" + opened.status().words() + ">";
    auto& input = opened.value();
    std::string bytes;
    std::string_view piece;
    while (input->Next(piece).ok() && !piece.empty()) bytes += piece;
    return bytes;
  }
  // The listing takes in unfinished hidden files too, as the Ctrl-C test counts on. Comparing it
  // with the expected names therefore also proves that no leftover stays.
  std::vector<std::string> Entries() { return files_->ListDirectory(folder_); }
  // Writes `bytes` as a new output for `name` and commits it.
  bool Output(const std::string& name, const std::string& bytes, Text& reason) {
    auto created = files_->CreatePath(Path(name), 4);
    if (!created.ok()) {
      reason = created.status().words();
      return false;
    }
    auto& out = created.value();
    // Steps by the capacity the output reports, not by the number asked for. With a capacity of 4,
    // the 13 bytes of "new content\r\n" go out as 4, 4, 4 and 1.
    for (std::size_t at = 0; at < bytes.size(); at += out->capacity()) {
      std::size_t size = std::min(out->capacity(), bytes.size() - at);
      std::memcpy(out->buffer(), bytes.data() + at, size);
      // A failed Submit only ends the loop. Commit is still called, and its status decides the
      // result and the reason.
      if (!out->Submit(size).ok()) break;
    }
    Status committed = out->Commit();
    if (committed.ok()) return true;
    reason = committed.words();
    return false;
  }

  std::string folder_;
  std::unique_ptr<FileSystem> files_;
};

TEST_F(FilesTest, ANewFileAppearsOnlyOnCommitAndNothingHiddenStays) {
  auto created = files_->CreatePath(Path("new.txt"), 16);
  ASSERT_TRUE(created.ok()) << created.status().words();
  auto& out = created.value();
  std::memcpy(out->buffer(), "hello\r\n", 7);
  ASSERT_TRUE(out->Submit(7).ok());
  // The bytes are already submitted here, yet the final name must not exist until Commit.
  EXPECT_EQ(files_->KindOf(Path("new.txt")), PathKind::kMissing);
  Status committed = out->Commit();
  ASSERT_TRUE(committed.ok()) << committed.words();
  out.reset();
  EXPECT_EQ(Read("new.txt"), "hello\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"new.txt"});
  // A missing file would fail here as well: INVALID_FILE_ATTRIBUTES has all bits set, the hidden
  // one included.
  EXPECT_EQ(GetFileAttributesW(Widen(Path("new.txt")).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(FilesTest, AnOutputNeverCommittedLeavesTheOldFileAndNoOther) {
  Write("old.txt", "old\r\n");
  {
    // `created` owns the output, so the end of this block destroys it without a Commit, and the
    // checks below see what that leaves.
    auto created = files_->CreatePath(Path("old.txt"), 16);
    ASSERT_TRUE(created.ok()) << created.status().words();
    auto& out = created.value();
    std::memcpy(out->buffer(), "new", 3);
    (void)out->Submit(3);
  }
  EXPECT_EQ(Read("old.txt"), "old\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"old.txt"});
}

TEST_F(FilesTest, AReplacementKeepsTheOldFilesAttributes) {
  Write("log.txt", "old\r\n");
  std::wstring wide = Widen(Path("log.txt"));
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM);
  Text reason;
  ASSERT_TRUE(Output("log.txt", "new content\r\n", reason)) << reason;
  EXPECT_EQ(Read("log.txt"), "new content\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"log.txt"});
  // Only the system bit is checked, because Windows sets the archive bit on newly written files
  // anyway and it would prove nothing.
  EXPECT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_SYSTEM, 0u);
}

TEST_F(FilesTest, ARelativeNameIsReplacedInTheCurrentFolder) {
  Write("rel.txt", "old\r\n");
  wchar_t found[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, found);
  ASSERT_TRUE(SetCurrentDirectoryW(Widen(folder_).c_str()));
  auto created = files_->CreatePath("rel.txt", 16);
  ASSERT_TRUE(created.ok()) << created.status().words();
  auto& out = created.value();
  std::memcpy(out->buffer(), "new\r\n", 5);
  (void)out->Submit(5);
  // Kept in a variable and checked only after the current folder is restored, since that folder
  // belongs to the whole process.
  const bool committed = out->Commit().ok();
  out.reset();
  // Must come before TearDown: Windows does not remove a folder that is a process's current one.
  SetCurrentDirectoryW(found);
  EXPECT_TRUE(committed);
  EXPECT_EQ(Read("rel.txt"), "new\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"rel.txt"});
}

TEST_F(FilesTest, TheInputMayBeTheOutput) {
  Write("same.txt", "abcdefghij");
  auto opened = files_->OpenPath(Path("same.txt"), 4);
  ASSERT_TRUE(opened.ok());
  auto& input = opened.value();
  EXPECT_EQ(input->size(), 10u);
  auto created = files_->CreatePath(Path("same.txt"), 4);
  ASSERT_TRUE(created.ok()) << created.status().words();
  auto& out = created.value();
  std::string_view piece;
  while (input->Next(piece).ok() && !piece.empty()) {
    // Clearing bit 0x20 turns a lower-case ASCII letter into its capital: 'a' is 0x61 and becomes
    // 0x41, 'A'. It fits here because the content is letters only.
    for (std::size_t i = 0; i < piece.size(); ++i) out->buffer()[i] = piece[i] & ~0x20;
    ASSERT_TRUE(out->Submit(piece.size()).ok());
  }
  // The file is still open for reading while it is replaced.
  Status committed = out->Commit();
  ASSERT_TRUE(committed.ok()) << committed.words();
  input.reset();
  EXPECT_EQ(Read("same.txt"), "ABCDEFGHIJ");
}

TEST_F(FilesTest, AReadOnlyFileOrAFolderIsRefusedWithTheSystemsWords) {
  Write("locked.txt", "keep\r\n");
  SetFileAttributesW(Widen(Path("locked.txt")).c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryW(Widen(Path("folder")).c_str(), nullptr);
  // Both are refused by CreatePath itself, before a byte is written, and with the same error.
  for (const char* name : {"locked.txt", "folder"}) {
    auto created = files_->CreatePath(Path(name), 16);
    EXPECT_FALSE(created.ok()) << name;
    EXPECT_EQ(created.status().words(), SystemWords(ERROR_ACCESS_DENIED)) << name;
  }
  EXPECT_EQ(Read("locked.txt"), "keep\r\n");
  // An absent parent folder is not created for the caller, and its error differs from the one for
  // a refused target.
  auto missing = files_->CreatePath(Path("missing/x.txt"), 16);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.status().words(), SystemWords(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, AFileAnotherProgramHoldsOpenIsKeptAndTheCauseNamed) {
  Write("held.txt", "old\r\n");
  // Held as an editor may hold it: others may read and write, not delete.
  HANDLE held = CreateFileW(Widen(Path("held.txt")).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Text reason;
  const bool written = Output("held.txt", "new\r\n", reason);
  // Closed before the checks and TearDown, because this handle does not share deletion and the
  // file could not be removed while it is open.
  CloseHandle(held);
  EXPECT_FALSE(written);
  EXPECT_EQ(reason, SystemWords(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(Read("held.txt"), "old\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"held.txt"});
}

TEST_F(FilesTest, DevicesAreWrittenDirectly) {
  Text reason;
  // The path leads out of the test folder and ends in a device name, so the device is reached even
  // behind a folder path.
  EXPECT_TRUE(Output("../NUL", "into nothing", reason)) << reason;
  auto device = files_->CreatePath("NUL", 16);
  EXPECT_TRUE(device.ok()) << device.status().words();
  // No unfinished file was made beside the device, even for the output that is never committed.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(FilesTest, CtrlCRemovesTheUnfinishedFileWhileItIsOpen) {
  Write("old.txt", "old\r\n");
  auto created = files_->CreatePath(Path("old.txt"), 16);
  ASSERT_TRUE(created.ok()) << created.status().words();
  auto& out = created.value();
  // The old file and the unfinished one for its replacement.
  EXPECT_EQ(Entries().size(), 2u);
  RemoveUnfinishedFiles();
  // The output is destroyed after its file has already been removed, and this must not harm the
  // old file.
  out.reset();
  EXPECT_EQ(Entries(), std::vector<std::string>{"old.txt"});
  EXPECT_EQ(Read("old.txt"), "old\r\n");
}

TEST_F(FilesTest, PathsPastTheOldLimitOf260Characters) {
  // Three folders of 100 characters: the file's path passes 300.
  const std::string part(100, 'd');
  const std::string deep = part + "/" + part + "/" + part + "/";
  // The "\\?\" prefix turns off Windows' own path parsing, so "/" is no longer taken as a
  // separator and has to be replaced first.
  auto system_form = [&](const std::string& relative) {
    std::wstring full = Widen(Path(relative));
    for (wchar_t& c : full) {
      if (c == L'/') c = L'\\';
    }
    return L"\\\\?\\" + full;
  };
  // Outermost first, so each folder's parent exists when it is created; removal walks the same
  // array backwards.
  const std::string folders[] = {part + "/", part + "/" + part + "/", deep};
  // Removed on every way out, innermost first.
  struct Removal {
    std::function<void()> run;
    // Runs when the test body ends, also after a failed ASSERT, and before TearDown. `removal` is
    // declared after the names its lambda captures by reference, so they are still alive at this
    // point.
    ~Removal() { run(); }
  } removal{[&] {
    for (const char* name : {"new.txt", "old.txt"}) DeleteFileW(system_form(deep + name).c_str());
    for (int i = 2; i >= 0; --i) RemoveDirectoryW(system_form(folders[i]).c_str());
  }};
  for (const std::string& folder : folders) {
    ASSERT_TRUE(CreateDirectoryW(system_form(folder).c_str(), nullptr)) << folder.size();
  }
  // Guards the test's premise: the three folders give 303 characters and "new.txt" 7 more, before
  // `folder_` is counted.
  ASSERT_GT(Path(deep + "new.txt").size(), 300u);
  Text reason;
  // A new file, and a replacement beside the old one.
  EXPECT_TRUE(Output(deep + "new.txt", "new\r\n", reason)) << reason;
  EXPECT_TRUE(Output(deep + "old.txt", "first\r\n", reason)) << reason;
  EXPECT_TRUE(Output(deep + "old.txt", "second\r\n", reason)) << reason;
  EXPECT_EQ(Read(deep + "new.txt"), "new\r\n");
  EXPECT_EQ(Read(deep + "old.txt"), "second\r\n");
  EXPECT_EQ(files_->KindOf(Path(deep + "old.txt")), PathKind::kFile);
  std::vector<std::string> names = files_->ListDirectory(Path(deep));
  // Sorted because the order of the listing is not part of what is tested.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"new.txt", "old.txt"}));
  // Typed in the system's own form, as it is.
  const std::string typed = Narrow(system_form(deep + "old.txt"));
  auto opened = files_->OpenPath(HostPathBytes(typed), 64);
  EXPECT_TRUE(opened.ok()) << opened.status().words();
}

TEST_F(FilesTest, AnEndAmidTheWritesLeavesNoHiddenFile) {
  // Many runs, each ended while another thread makes and writes outputs:
  // a hidden file is made and registered for removal in one step, so none
  // is ever left.
  for (int run = 0; run < 20; ++run) {
    // The helper by its Windows name (wine's Z: is the Linux root).
    std::wstring helper = Widen(UNFINISHED_FILES_HELPER);
    for (wchar_t& c : helper) {
      if (c == L'/') c = L'\\';
    }
    // "/build/helper" has become "\build\helper" by now and turns into "Z:\build\helper". A path
    // that already has a drive letter stays as it is.
    if (helper.starts_with(L"\\")) helper = L"Z:" + helper;
    // The quotes keep a path with spaces in one argument, and the added "." still names the same
    // folder.
    std::wstring command = L"\"" + helper + L"\" \"" + Widen(folder_) + L".\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &start, &process));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // Checked before the listing, so a helper that ended in another way does not count as a run.
    // Both handles are closed by now, as a failure returns at once.
    ASSERT_EQ(status, 0xC000013Au) << "run " << run;
    for (const std::string& name : Entries()) {
      // rfind from position 0 tests for a prefix. Files starting with "out" may stay and pile up
      // over the runs; any other name is a leftover.
      EXPECT_EQ(name.rfind("out", 0), 0u) << "run " << run << " left " << name;
    }
  }
}

TEST_F(FilesTest, NamesKeepTheirOwnCharacters) {
  // The euro sign is not in code page 437: the file system still gets it.
  const std::string euro = "\xE2\x82\xAC.txt";
  Text reason;
  ASSERT_TRUE(Output(euro, "x", reason)) << reason;
  EXPECT_NE(GetFileAttributesW(Widen(folder_ + "\u20AC.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Entries(), std::vector<std::string>{euro});
  // Read as a pattern, "?.txt" would match the euro file just made, so this shows that KindOf
  // takes a name literally.
  EXPECT_EQ(files_->KindOf(Path("?.txt")), PathKind::kMissing);
}

TEST_F(FilesTest, TheExistenceTestByTheDosRules) {
  Write("Report.TXT", "r");
  CreateDirectoryW(Widen(Path("sub.txt")).c_str(), nullptr);
  const std::string host = HostPathBytes(folder_);
  // Case does not count, and "*" and "?" match as wildcards: in "r*.t?t" they stand for "eport"
  // and "X" of "Report.TXT". A folder does not count as existing, so "s*.txt", which only
  // "sub.txt" fits, gives kFalse.
  struct Case {
    std::string name;
    Integer exists;
  } cases[] = {
      {"report.txt", kTrue}, {"REPORT.TXT", kTrue}, {"*.*", kTrue},
      {"r*.t?t", kTrue},     {"report.*", kTrue},   {"*.doc", kFalse},
      {"sub.txt", kFalse},   {"s*.txt", kFalse},    {"missing", kFalse},
  };
  for (const Case& c : cases) {
    // Backslashes as typed on Windows.
    std::string typed = folder_ + c.name;
    for (char& ch : typed) {
      if (ch == '/') ch = '\\';
    }
    EXPECT_EQ(files_->FileExists(FileName(Text(typed), HostPathBytes(typed))), c.exists) << c.name;
  }
  // Proves that "sub.txt" is really there, so its kFalse above comes from being a folder and not
  // from being absent.
  EXPECT_EQ(files_->KindOf(host + "sub.txt"), PathKind::kDirectory);
}

}  // namespace
}  // namespace morvenix
