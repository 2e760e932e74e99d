// SPDX-License-Identifier: MIT
// What a write passes on and where its private file goes: set-ID bits and
// file capabilities against what `>` does to a twin of the file, TMPDIR as a
// preference before /tmp, and the hidden file of a file system without
// unnamed files (bindfs): private while written, and never renamed over a
// file that appeared meanwhile, also where the kernel refuses a rename that
// never replaces.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/fault_texts.h"
#include "tests/e2e/mounted_file_system.h"
#include "tests/support/file_faults.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

constexpr int kNobody = 65534;
constexpr const char* kCapability = "security.capability";

// A file capability (CAP_NET_BIND_SERVICE, permitted), as setcap writes it.
bool GiveCapability(const std::string& path) {
  const unsigned char value[20] = {0, 0, 0, 2, 0, 4, 0, 0};  // revision 2, bit 10
  return setxattr(path.c_str(), kCapability, value, sizeof value, 0) == 0;
}

bool HasCapability(const std::string& path) {
  return getxattr(path.c_str(), kCapability, nullptr, 0) >= 0;
}

// The names in `directory` with their bytes, sorted by name.
std::vector<std::pair<std::string, std::string>> TempDirEntries(const std::string& directory) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string bytes;
      if (FILE* file = std::fopen((directory + "/" + name).c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
        std::fclose(file);
      }
      entries.emplace_back(name, bytes);
    }
    closedir(dir);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> AsUser(int user) {
  if (user < 0) return {};
  const std::string id = std::to_string(user);
  return {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

// `directory`: the working directory, entered before the user changes, so that
// another user reaches its files by relative names even when the temporary
// directory above it is closed to them.
RunResult RunWords(std::vector<std::string> words, const std::vector<std::string>& environment = {},
                   const std::string& directory = "") {
  RunOptions options;
  options.arguments.assign(words.begin() + 1, words.end());
  options.environment = environment;
  options.directory = directory;
  return RunBinary(words.front(), options);
}

struct SetIdCase {
  const char* name;
  bool second_link;  // written in place, else replaced by rename
  int user;          // -1: root
};

void PrintTo(const SetIdCase& row, std::ostream* out) { *out << row.name; }

const SetIdCase kSetIdCases[] = {
    {"RenameByRoot", false, -1},
    {"InPlaceByRoot", true, -1},
    {"RenameByTheOwner", false, kNobody},
    {"InPlaceByTheOwner", true, kNobody},
};

class SetIdTest : public ::testing::TestWithParam<SetIdCase> {};

// An empty result onto an empty set-ID file with a capability: pex leaves
// the bits and the capability exactly as `>` leaves them on a twin.
TEST_P(SetIdTest, EmptyResultClearsWhatARedirectionClears) {
  const SetIdCase& row = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "set-ID files of other users and capabilities need root";
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  ProgramForAnyUser pex(PEX_BINARY);
  const std::string home = dir.File("home");
  mkdir(home.c_str(), 0755);
  const int owner = row.user < 0 ? 0 : row.user;
  ASSERT_EQ(chown(home.c_str(), owner, owner), 0);
  dir.Write("empty", "");
  chmod(dir.File("empty").c_str(), 0644);
  for (const char* name : {"home/prog", "home/twin"}) {
    const std::string path = dir.File(name);
    dir.Write(name, "");
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
    ASSERT_EQ(chmod(path.c_str(), 06755), 0);
    if (!GiveCapability(path)) GTEST_SKIP() << "no file capabilities here: " << strerror(errno);
  }
  if (row.second_link) {
    ASSERT_EQ(link(dir.File("home/prog").c_str(), dir.File("home/prog.link").c_str()), 0);
    ASSERT_EQ(link(dir.File("home/twin").c_str(), dir.File("home/twin.link").c_str()), 0);
  }
  std::vector<std::string> words = AsUser(row.user);
  words.insert(words.end(), {pex.path(), "empty", "home/prog"});
  RunResult result = RunWords(words, {}, dir.path());
  ASSERT_EQ(result.status, 0) << result.errors;
  words = AsUser(row.user);
  words.insert(words.end(), {"/bin/sh", "-c", ": > \"$0\"", "home/twin"});
  ASSERT_EQ(RunWords(words, {}, dir.path()).status, 0);

  struct stat prog {};
  struct stat twin {};
  ASSERT_EQ(stat(dir.File("home/prog").c_str(), &prog), 0);
  ASSERT_EQ(stat(dir.File("home/twin").c_str(), &twin), 0);
  EXPECT_EQ(prog.st_mode & 07777, twin.st_mode & 07777);
  EXPECT_EQ(HasCapability(dir.File("home/prog")), HasCapability(dir.File("home/twin")));
  EXPECT_FALSE(HasCapability(dir.File("home/prog")));
}

std::string SetIdName(const ::testing::TestParamInfo<SetIdCase>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Ways, SetIdTest, ::testing::ValuesIn(kSetIdCases), SetIdName);

struct TmpdirCase {
  const char* name;
  const char* tmpdir;  // "unwritable": a directory of the test's that is not
  bool read_only_tmp;  // /tmp is a read-only file system for the run
  int status;
  std::string errors;
};

void PrintTo(const TmpdirCase& row, std::ostream* out) { *out << row.name; }

const TmpdirCase kTmpdirCases[] = {
    {"MissingTmpdirFallsBackToTmp", "/nonexistent", false, 0, ""},
    {"UnwritableTmpdirFallsBackToTmp", "unwritable", false, 0, ""},
    {"NoPrivateFileAnywhere", "/nonexistent", true, 1,
     "pex: ro/f: no private file can be made (/tmp: Read-only file system)\n"},
};

class TmpdirTest : public ::testing::TestWithParam<TmpdirCase> {};

// A writable file in a read-only directory is written in place by way of a
// private file elsewhere: in TMPDIR where it can be, else in /tmp, and a
// refusal says that no private file could be made, not that the output is
// missing.
TEST_P(TmpdirTest, TmpdirIsAPreference) {
  const TmpdirCase& row = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "a read-only /tmp of its own needs root";
  TempDir dir;
  dir.Write("in", kBoxes);
  mkdir(dir.File("ro").c_str(), 0755);
  dir.Write("ro/f", "old");
  chmod(dir.File("ro/f").c_str(), 0666);
  chmod(dir.File("ro").c_str(), 0555);
  mkdir(dir.File("unwritable").c_str(), 0555);
  const std::string tmpdir =
      std::string(row.tmpdir) == "unwritable" ? dir.File("unwritable") : row.tmpdir;
  // /tmp made read-only by a bind of itself, so that the programs (which a
  // build under /tmp keeps there) are still found; the run's directory, which
  // /tmp may hold, is entered before and stays writable.
  const std::string script =
      row.read_only_tmp
          ? "cd \"$0\" && mount --bind /tmp /tmp && mount -o remount,bind,ro /tmp && exec \"$@\""
          : "cd \"$0\" && exec \"$@\"";
  std::vector<std::string> words = {"/usr/bin/unshare", "-m", "/bin/sh", "-c", script, dir.path()};
  for (const std::string& word : PermissionsObeyedCommand()) words.push_back(word);
  words.insert(words.end(), {PEX_BINARY, "in", "ro/f"});
  RunResult result = RunWords(words, {"TMPDIR=" + tmpdir});
  if (result.status != row.status && result.errors.find("unshare") != std::string::npos) {
    GTEST_SKIP() << result.errors;
  }
  EXPECT_EQ(result.status, row.status);
  EXPECT_EQ(result.errors, row.errors);
  ASSERT_EQ(RunWords({PEX_BINARY, dir.File("in"), dir.File("expected")}).status, 0);
  EXPECT_EQ(dir.Read("ro/f"), row.status == 0 ? dir.Read("expected") : "old");
  chmod(dir.File("ro").c_str(), 0755);
  chmod(dir.File("unwritable").c_str(), 0755);
}

std::string TmpdirName(const ::testing::TestParamInfo<TmpdirCase>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Rows, TmpdirTest, ::testing::ValuesIn(kTmpdirCases), TmpdirName);

// A filter that makes the kernel refuse renameat2 with RENAME_NOREPLACE, as
// some file systems do (EINVAL).
bool RefuseRenameNoReplace() {
#if defined(__x86_64__)
  constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_NOREPLACE, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

struct HiddenCase {
  const char* name;
  bool refuse_no_replace;  // the kernel refuses RENAME_NOREPLACE
  bool appears_meanwhile;  // another file takes the name while pex writes
};

void PrintTo(const HiddenCase& row, std::ostream* out) { *out << row.name; }

const HiddenCase kHiddenCases[] = {
    {"NamedWhenDone", false, false},
    {"OtherFileStays", false, true},
    {"NamedByALinkWithoutNoReplace", true, false},
    {"OtherFileStaysWithoutNoReplace", true, true},
};

class HiddenFileTest : public ::testing::TestWithParam<HiddenCase> {};

// Where the file system has no unnamed files, a new output is written under
// a hidden name of mode 0600 and named only when complete, never over a file
// that appeared meanwhile.
TEST_P(HiddenFileTest, PrivateAndNeverReplacing) {
  const HiddenCase& row = GetParam();
  MountedFileSystem fs("bindfs", 16 << 20);
  if (!fs.refusal().empty()) GTEST_SKIP() << fs.refusal();
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    umask(022);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    if (row.refuse_no_replace && !RefuseRenameNoReplace()) _exit(125);
    execl(PEX_BINARY, PEX_BINARY, fifo.c_str(), fs.File("out").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // Written once pex reads: by then the hidden file is there.
  int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  std::string hidden;
  for (int tries = 0; tries < 3000 && hidden.empty(); ++tries) {
    for (const auto& [name, content] : TempDirEntries(fs.path())) {
      if (name[0] == '.') hidden = name;
    }
    timespec pause{0, 10 * 1000 * 1000};
    if (hidden.empty()) nanosleep(&pause, nullptr);
  }
  struct stat st {};
  EXPECT_EQ(stat(fs.File(hidden).c_str(), &st), 0) << "no hidden file: " << hidden;
  EXPECT_EQ(st.st_mode & 0777, 0600u) << hidden;
  if (row.appears_meanwhile) {
    FILE* theirs = std::fopen(fs.File("out").c_str(), "wb");
    ASSERT_NE(theirs, nullptr);
    std::fputs("theirs", theirs);
    std::fclose(theirs);
  }
  EXPECT_EQ(write(writer, kBoxes.data(), kBoxes.size()), static_cast<ssize_t>(kBoxes.size()));
  close(writer);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_NE(WEXITSTATUS(status), 125) << "no seccomp filter here";
  const std::vector<std::pair<std::string, std::string>> entries = TempDirEntries(fs.path());
  ASSERT_EQ(entries.size(), 1u) << "the output only, no hidden file left";
  if (row.appears_meanwhile) {
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(entries[0].second, "theirs");
  } else {
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(entries[0].first, "out");
    EXPECT_NE(entries[0].second.find("+==+"), std::string::npos) << entries[0].second;
    ASSERT_EQ(stat(fs.File("out").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "as `>` makes it";
  }
}

std::string HiddenName(const ::testing::TestParamInfo<HiddenCase>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Rows, HiddenFileTest, ::testing::ValuesIn(kHiddenCases), HiddenName);

}  // namespace
}  // namespace morvenix::tests
