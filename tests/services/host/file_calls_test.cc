// SPDX-License-Identifier: MIT
// What every system's file_calls file must give, as the callers rely on it:
// where a system or file system lacks a call, the test accepts the answer
// the header allows for that and checks that nothing changed.
#include "services/host/file_calls.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "services/posix/file_descriptor.h"
#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

using tests::TempDir;

TEST(FileCallsTest, APlaceOpensNothingBehindIt) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened for reading, a FIFO without a writer would wait here.
  FileDescriptor place(OpenPlace(fifo.c_str(), 0));
  ASSERT_TRUE(place.valid()) << errno;
  // The descriptor's status flags alone must tell a place from a file opened for use; the ordinary
  // file at the end of this test is the opposite case.
  EXPECT_TRUE(IsPlaceOnly(fcntl(place.get(), F_GETFL)));
  FileDescriptor directory(OpenPlace(dir.path().c_str(), O_DIRECTORY));
  EXPECT_TRUE(directory.valid());
  FileDescriptor wrong(OpenPlace(fifo.c_str(), O_DIRECTORY));
  EXPECT_FALSE(wrong.valid()) << "a FIFO is no directory";
  dir.Write("file", "x");
  FileDescriptor file(open(dir.File("file").c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_FALSE(IsPlaceOnly(fcntl(file.get(), F_GETFL)));
}

TEST(FileCallsTest, OwnDescriptorsAreListed) {
  TempDir dir;
  dir.Write("file", "x");
  FileDescriptor open_one(open(dir.File("file").c_str(), O_RDONLY | O_CLOEXEC));
  // A number that was valid a moment ago and is now closed. Asking for 3 or above keeps it clear
  // of the standard streams.
  int closed = fcntl(open_one.get(), F_DUPFD_CLOEXEC, 3);
  close(closed);
  std::vector<int> fds;
  if (!ListOwnDescriptors(fds)) GTEST_SKIP() << "the system cannot list them";
  EXPECT_NE(std::find(fds.begin(), fds.end(), open_one.get()), fds.end());
  EXPECT_NE(std::find(fds.begin(), fds.end(), STDERR_FILENO), fds.end());
  // With the standard streams open, the number just closed is the lowest free one, so a descriptor
  // that the listing opens for its own use would get it. The list must leave such a descriptor
  // out.
  EXPECT_EQ(std::find(fds.begin(), fds.end(), closed), fds.end());
}

TEST(FileCallsTest, KernelFilesAndMagicLinksAreTold) {
  TempDir dir;
  dir.Write("file", "x");
  FileDescriptor file(open(dir.File("file").c_str(), O_RDWR | O_CLOEXEC));
  EXPECT_FALSE(KernelFile(file.get()));
  // The kernel makes up this file's contents as it is read. On a system without /proc the open
  // fails and the check is passed over.
  FileDescriptor status(open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  if (status.valid()) {
    EXPECT_TRUE(KernelFile(status.get()));
  }
  // There are three answers: yes, no, and empty when the system cannot tell, which must not be
  // taken for no.
  std::optional<bool> plain = CrossesMagicLink(dir.File("file"));
  if (!plain) GTEST_SKIP() << "the system cannot tell magic links";
  EXPECT_FALSE(*plain);
  EXPECT_EQ(CrossesMagicLink("/proc/self/fd/" + std::to_string(file.get())), true);
}

TEST(FileCallsTest, RenameThatNeverReplaces) {
  TempDir dir;
  dir.Write("new", "new");
  dir.Write("old", "old");
  FileDescriptor directory(OpenPlace(dir.path().c_str(), O_DIRECTORY));
  // Only these two errors excuse the call. After any other outcome errno must be EEXIST, and it is
  // checked before the reads, which could change it.
  if (RenameNoReplace(directory.get(), "new", "old") != 0 && (errno == EINVAL || errno == ENOSYS)) {
    GTEST_SKIP() << "the file system cannot";
  }
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(dir.Read("old"), "old");
  EXPECT_EQ(dir.Read("new"), "new");
  // The same call with a free target succeeds, so the refusal above was due to the name being
  // taken.
  EXPECT_EQ(RenameNoReplace(directory.get(), "new", "free"), 0);
  EXPECT_EQ(dir.Read("free"), "new");
}

TEST(FileCallsTest, UnnamedFileGetsANameThatWasFree) {
  TempDir dir;
  dir.Write("taken", "old");
  FileDescriptor directory(OpenPlace(dir.path().c_str(), O_DIRECTORY));
  FileDescriptor unnamed(OpenUnnamedFile(directory.get(), 0600));
  if (!unnamed.valid()) {
    EXPECT_TRUE(errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) << errno;
    GTEST_SKIP() << "no unnamed files here";
  }
  ASSERT_EQ(write(unnamed.get(), "new", 3), 3);
  // The one entry is "taken": the bytes are written, yet the directory shows no second file.
  EXPECT_EQ(dir.Snapshot().size(), 1u) << "it has no name while written";
  // Making an unnamed file and naming it later are separate abilities, so each has its own skip.
  if (!UnnamedFileCanBeNamed(unnamed.get())) GTEST_SKIP() << "it cannot be named here";
  EXPECT_NE(LinkUnnamedFile(unnamed.get(), directory.get(), "taken"), 0);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(dir.Read("taken"), "old");
  // The refused link has not used the file up: the same descriptor can still be given a free name,
  // and the bytes written earlier are read through it.
  EXPECT_EQ(LinkUnnamedFile(unnamed.get(), directory.get(), "named"), 0);
  EXPECT_EQ(dir.Read("named"), "new");
}

TEST(FileCallsTest, SpaceSetAsideKeepsTheSize) {
  TempDir dir;
  dir.Write("file", "abc");
  FileDescriptor file(open(dir.File("file").c_str(), O_RDWR | O_CLOEXEC));
  // Sets aside 1 MiB for a file of 3 bytes. A system that cannot, a full disk or a used-up quota
  // are accepted answers.
  if (ReserveSpace(file.get(), 1 << 20) != 0) {
    EXPECT_TRUE(errno == EOPNOTSUPP || errno == ENOSPC || errno == EDQUOT) << errno;
    return;
  }
  struct stat st {};
  ASSERT_EQ(fstat(file.get(), &st), 0);
  EXPECT_EQ(st.st_size, 3);
  // The release starts at byte 3, just past the contents, and its length of 1048573 ends it where
  // the reserved space ends. An earlier start would reach into "abc".
  ReleaseSpace(file.get(), 3, (1 << 20) - 3);
  StartWriteBack(file.get(), 0, 3);
  EXPECT_EQ(dir.Read("file"), "abc");
}

}  // namespace
}  // namespace morvenix
