// SPDX-License-Identifier: MIT
#include "services/host/replacement_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

using tests::PermissionsObeyed;
using tests::TempDir;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

// Every way the new file can be made: unnamed where the file system offers
// it, and the private name of file systems that do not.
const NewFileKind kKinds[] = {NewFileKind::kUnnamedWhereOffered, NewFileKind::kPrivateName};
const char* KindName(NewFileKind kind) {
  return kind == NewFileKind::kPrivateName ? "private name" : "unnamed";
}

bool Write(ReplacementFile& output, std::string_view bytes) {
  std::memcpy(output.buffer(), bytes.data(), bytes.size());
  return output.Submit(bytes.size()).ok();
}

TEST(ReplacementFileTest, NothingChangesWithoutCommit) {
  for (NewFileKind kind : kKinds) {
    TempDir dir;
    dir.Write("out", "old");
    {
      ReplacementFile output(8, kind);
      ASSERT_TRUE(output.Begin(dir.File("out")).ok());
      ASSERT_TRUE(Write(output, "new"));
    }
    EXPECT_EQ(dir.Snapshot(), (std::vector<std::pair<std::string, std::string>>{{"out", "old"}}))
        << KindName(kind);
  }
}

// While it is written the new content is nobody else's to read: no name at
// all, or a name only its owner may open.
TEST(ReplacementFileTest, NewContentIsPrivateWhileWritten) {
  for (NewFileKind kind : kKinds) {
    TempDir dir;
    dir.Write("out", "old");
    chmod(dir.File("out").c_str(), 0644);
    ReplacementFile output(8, kind);
    ASSERT_TRUE(output.Begin(dir.File("out")).ok());
    ASSERT_TRUE(Write(output, "secret"));
    auto entries = dir.Snapshot();
    if (kind == NewFileKind::kPrivateName) {
      ASSERT_TRUE(output.named_while_written());
      ASSERT_EQ(entries.size(), 2u);
      for (const auto& [name, bytes] : entries) {
        if (name != "out") {
          EXPECT_EQ(StatOf(dir.File(name)).st_mode & 07777, 0600u) << name;
        }
      }
    } else {
      EXPECT_FALSE(output.named_while_written()) << "ext4 and tmpfs offer unnamed files";
      EXPECT_EQ(entries.size(), 1u) << "nothing visible while written";
    }
    ASSERT_TRUE(output.Commit().ok());
    EXPECT_EQ(dir.Read("out"), "secret");
    EXPECT_EQ(StatOf(dir.File("out")).st_mode & 07777, 0644u) << KindName(kind);
  }
}

// A signal that ends the process removes an unfinished file that has a name,
// then ends the process as the signal would.
TEST(ReplacementFileTest, EndingSignalRemovesTheUnfinishedFile) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    TempDir dir;
    dir.Write("out", "old");
    pid_t child = fork();
    if (child == 0) {
      // SIGQUIT leaves no core file among the entries the test counts.
      rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      // The test program may have been started with it ignored (a background
      // job), which the file's watch rightly keeps.
      signal(signal_number, SIG_DFL);
      ReplacementFile output(8, NewFileKind::kPrivateName);
      if (!output.Begin(dir.File("out")).ok() || !Write(output, "new")) _exit(1);
      if (!output.named_while_written()) _exit(2);
      raise(signal_number);
      _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << signal_number << ": status " << status;
    EXPECT_EQ(dir.Snapshot(), (std::vector<std::pair<std::string, std::string>>{{"out", "old"}}))
        << signal_number;
  }
}

// The handler that was there before (the terminal's, which puts the terminal
// back) still runs, after the unfinished file is gone.
TEST(ReplacementFileTest, EndingSignalStillRunsTheHandlerBefore) {
  TempDir dir;
  dir.Write("out", "old");
  pid_t child = fork();
  if (child == 0) {
    struct sigaction before {};
    before.sa_handler = [](int) { _exit(42); };
    sigaction(SIGTERM, &before, nullptr);
    ReplacementFile output(8, NewFileKind::kPrivateName);
    if (!output.Begin(dir.File("out")).ok() || !Write(output, "new")) _exit(1);
    raise(SIGTERM);
    _exit(3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << "status " << status;
  EXPECT_EQ(dir.Snapshot(), (std::vector<std::pair<std::string, std::string>>{{"out", "old"}}));
}

// A new file gets what `>` gives one: 0666 less the umask.
TEST(ReplacementFileTest, NewFileGetsTheModeOfARedirection) {
  mode_t saved = umask(022);
  for (NewFileKind kind : kKinds) {
    TempDir dir;
    ReplacementFile output(8, kind);
    ASSERT_TRUE(output.Begin(dir.File("new")).ok());
    ASSERT_TRUE(Write(output, "x"));
    ASSERT_TRUE(output.Commit().ok());
    EXPECT_EQ(StatOf(dir.File("new")).st_mode & 07777, 0644u) << KindName(kind);
    EXPECT_EQ(dir.Snapshot().size(), 1u);
  }
  umask(saved);
}

// Where `>` would refuse, so does the replacement, with the system's reason,
// and the file stays as it was.
TEST(ReplacementFileTest, RefusesWhatARedirectionWouldRefuse) {
  TempDir dir;
  dir.Write("mine-read-only", "old");
  chmod(dir.File("mine-read-only").c_str(), 0444);
  PermissionsObeyed obeyed;
  ReplacementFile output(8);
  Status begun = output.Begin(dir.File("mine-read-only"));
  EXPECT_FALSE(begun.ok());
  EXPECT_EQ(begun.words(), "Permission denied");
  EXPECT_EQ(dir.Read("mine-read-only"), "old");
  EXPECT_EQ(dir.Snapshot().size(), 1u);
}

// Space set aside for more than was written is given back.
TEST(ReplacementFileTest, UnusedReservedSpaceIsGivenBack) {
  for (NewFileKind kind : kKinds) {
    TempDir dir;
    ReplacementFile output(8, kind);
    ASSERT_TRUE(output.Begin(dir.File("out")).ok());
    ASSERT_TRUE(output.Reserve(64u << 20).ok());
    ASSERT_TRUE(Write(output, "small"));
    ASSERT_TRUE(output.Commit().ok());
    struct stat st = StatOf(dir.File("out"));
    EXPECT_EQ(st.st_size, 5);
    EXPECT_LT(st.st_blocks * 512, 1 << 20) << KindName(kind) << ": " << st.st_blocks << " blocks";
  }
}

// Extended attributes and the ACL come along; the ACL's mask does not become
// the group's own bits.
TEST(ReplacementFileTest, AttributesAndAclComeAlong) {
  TempDir dir;
  dir.Write("out", "old");
  chmod(dir.File("out").c_str(), 0640);
  if (setxattr(dir.File("out").c_str(), "user.origin", "scan", 4, 0) != 0) {
    GTEST_SKIP() << "no user attributes here";
  }
  const std::string acl = "setfacl -m u:65534:rw " + dir.File("out") + " 2>/dev/null";
  bool with_acl = std::system(acl.c_str()) == 0;
  struct stat before = StatOf(dir.File("out"));
  for (NewFileKind kind : kKinds) {
    ReplacementFile output(8, kind);
    ASSERT_TRUE(output.Begin(dir.File("out")).ok());
    ASSERT_TRUE(Write(output, "new"));
    ASSERT_TRUE(output.Commit().ok());
    char value[16] = {};
    EXPECT_EQ(getxattr(dir.File("out").c_str(), "user.origin", value, sizeof value), 4)
        << KindName(kind);
    EXPECT_STREQ(value, "scan");
    EXPECT_EQ(StatOf(dir.File("out")).st_mode & 07777, before.st_mode & 07777) << KindName(kind);
    if (with_acl) {
      char list[256] = {};
      EXPECT_GT(getxattr(dir.File("out").c_str(), "system.posix_acl_access", list, sizeof list), 0)
          << KindName(kind);
      const std::string check = "getfacl -p " + dir.File("out") + " | grep -q '^group::r--$'";
      EXPECT_EQ(std::system(check.c_str()), 0) << "the owning group keeps read only";
    }
  }
}

TEST(ReplacementFileTest, WritesEveryBufferInOrder) {
  TempDir dir;
  ReplacementFile output(3);
  ASSERT_TRUE(output.Begin(dir.File("out")).ok());
  std::string expected;
  for (char c = 'a'; c <= 'z'; ++c) {
    std::memset(output.buffer(), c, output.capacity());
    expected += std::string(3, c);
    ASSERT_TRUE(output.Submit(3).ok());
  }
  ASSERT_TRUE(output.Commit().ok());
  EXPECT_EQ(dir.Read("out"), expected);
}

TEST(ReplacementFileTest, ReplacedFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  TempDir dir;
  dir.Write("out", "old");
  ASSERT_EQ(chown(dir.File("out").c_str(), 65534, 65534), 0);
  ReplacementFile output;
  ASSERT_TRUE(output.Begin(dir.File("out")).ok());
  ASSERT_TRUE(output.Commit().ok());
  struct stat st {};
  ASSERT_EQ(stat(dir.File("out").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_size, 0);
}

// The way each kind of target is written, as `>` would write it: a rename
// only where the new file can stand for the old one in everything.
TEST(ReplacementFileTest, TakesTheWayThatEqualsARedirection) {
  using Way = ReplacementFile::Way;
  struct WayCase {
    const char* name;
    const char* target;
    Way way;
    bool completed_first;
  };
  const WayCase cases[] = {
      {"a new file", "new", Way::kNewFile, false},
      {"a file of one link", "one", Way::kRename, false},
      {"a file of two links", "two", Way::kInPlace, true},
      {"a symbolic link", "link", Way::kInPlace, true},
      {"a device", "/dev/null", Way::kDirect, false},
  };
  for (const WayCase& c : cases) {
    TempDir dir;
    dir.Write("one", "old");
    dir.Write("two", "old");
    ASSERT_EQ(link(dir.File("two").c_str(), dir.File("two-also").c_str()), 0);
    ASSERT_EQ(symlink("one", dir.File("link").c_str()), 0);
    const std::string target = c.target[0] == '/' ? c.target : dir.File(c.target);
    ReplacementFile output(8);
    Status begun = output.Begin(target);
    ASSERT_TRUE(begun.ok()) << c.name << ": " << begun.words();
    ASSERT_TRUE(Write(output, "new"));
    EXPECT_EQ(output.way(), c.way) << c.name;
    EXPECT_EQ(output.completed_first(), c.completed_first) << c.name;
    if (c.completed_first) {
      EXPECT_EQ(dir.Read(c.target), "old") << c.name << ": untouched yet";
    }
    Status committed = output.Commit();
    ASSERT_TRUE(committed.ok()) << c.name << ": " << committed.words();
    if (c.target[0] != '/') {
      EXPECT_EQ(dir.Read(c.target), "new") << c.name;
    }
  }
}

// File capabilities never pass to new content: the kernel drops them from a
// file that is written, and so does a replacement.
TEST(ReplacementFileTest, FileCapabilitiesDoNotPassOn) {
  if (geteuid() != 0) GTEST_SKIP() << "setting file capabilities needs root";
  TempDir dir;
  dir.Write("prog", "old");
  // A version 2 capability set: cap_net_raw, permitted and effective.
  const unsigned char capability[20] = {1, 0, 0, 2, 0, 0x20, 0, 0};
  if (setxattr(dir.File("prog").c_str(), "security.capability", capability, sizeof capability, 0) !=
      0) {
    GTEST_SKIP() << "no file capabilities here: " << std::strerror(errno);
  }
  setxattr(dir.File("prog").c_str(), "user.kept", "yes", 3, 0);
  ReplacementFile output(8);
  ASSERT_TRUE(output.Begin(dir.File("prog")).ok());
  ASSERT_TRUE(Write(output, "new"));
  Status committed = output.Commit();
  ASSERT_TRUE(committed.ok()) << committed.words();
  EXPECT_EQ(dir.Read("prog"), "new");
  EXPECT_LT(getxattr(dir.File("prog").c_str(), "security.capability", nullptr, 0), 0);
  char kept[4] = {};
  EXPECT_EQ(getxattr(dir.File("prog").c_str(), "user.kept", kept, sizeof kept), 3);
}

// Inode flags (chattr +d +A) stay with the file, whichever way it is written.
TEST(ReplacementFileTest, InodeFlagsStay) {
  for (bool linked : {false, true}) {
    TempDir dir;
    dir.Write("out", "old");
    if (linked) {
      ASSERT_EQ(link(dir.File("out").c_str(), dir.File("other").c_str()), 0);
    }
    int fd = open(dir.File("out").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = FS_NODUMP_FL | FS_NOATIME_FL;
    bool set = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    if (!set) GTEST_SKIP() << "no inode flags on this file system";
    ReplacementFile output(8);
    ASSERT_TRUE(output.Begin(dir.File("out")).ok());
    ASSERT_TRUE(Write(output, "new"));
    Status committed = output.Commit();
    ASSERT_TRUE(committed.ok()) << committed.words();
    EXPECT_EQ(dir.Read("out"), "new");
    fd = open(dir.File("out").c_str(), O_RDONLY | O_CLOEXEC);
    int after = 0;
    ASSERT_EQ(ioctl(fd, FS_IOC_GETFLAGS, &after), 0);
    close(fd);
    EXPECT_EQ(after & (FS_NODUMP_FL | FS_NOATIME_FL), FS_NODUMP_FL | FS_NOATIME_FL)
        << (linked ? "in place" : "by rename");
  }
}

// A new file made under a private name gets the permissions that the
// directory's default ACL gives `>`, as an unnamed one does.
TEST(ReplacementFileTest, NewFileFollowsTheDefaultAcl) {
  TempDir dir;
  const std::string acl = "setfacl -d -m u::rw,g::r,o::-,u:65534:rw " + dir.path() + " 2>/dev/null";
  if (std::system(acl.c_str()) != 0) GTEST_SKIP() << "no ACLs here";
  mode_t modes[2] = {};
  for (NewFileKind kind : kKinds) {
    ReplacementFile output(8, kind);
    const std::string name = std::string("new-") + KindName(kind);
    ASSERT_TRUE(output.Begin(dir.File(name)).ok());
    ASSERT_TRUE(output.Commit().ok());
    modes[kind == NewFileKind::kPrivateName] = StatOf(dir.File(name)).st_mode & 07777;
  }
  EXPECT_EQ(modes[0], 0660u) << "the mask of the inherited ACL";
  EXPECT_EQ(modes[1], modes[0]);
}

}  // namespace
}  // namespace morvenix
