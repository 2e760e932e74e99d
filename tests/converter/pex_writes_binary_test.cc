// SPDX-License-Identifier: MIT
// The real pex binary writing its output as the most careful Unix tools do,
// on the real file system: where a redirection would refuse, it refuses; a
// descriptor is written directly; the new content reaches the disk before it
// replaces the old; a signal, a full disk or a small address space leaves the
// old output as it was and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_faults.h"
#include "tests/support/mount_point.h"
#include "tests/support/pex_run.h"
#include "tests/support/pex_transcript.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/sanitizer.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

using tests::kAddressSanitizer;
using tests::MountPoint;
using tests::PermissionsObeyedCommand;
using tests::ReferenceConversion;
using tests::RunBinary;
using tests::RunPex;
using tests::RunResult;
using tests::TempDir;
using namespace tests::pex;

// A name that stands for a descriptor writes to it as a redirection would:
// /dev/stdout appends to the log behind `>>`, and reaches a pipe.
TEST(PexBinaryTest, DescriptorNamesAreWrittenDirectly) {
  TempDir dir;
  dir.Write("in.txt", "\xc4\r\n");
  dir.Write("app.log", "earlier line\n");
  const std::string dialogue_start = Title() + AskInput() + AskOutput();
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    RunResult result =
        RunBinary("/bin/sh", {.arguments = {"-c", std::string(PEX_BINARY) + " >> app.log"},
                              .environment = {},
                              .input = std::string("in.txt\n") + name + "\nO\n\n",
                              .directory = dir.path()});
    EXPECT_EQ(result.status, 0) << name;
    std::string log = dir.Read("app.log");
    EXPECT_EQ(log.substr(0, 13), "earlier line\n") << name << ": the log is kept";
    EXPECT_NE(log.find(Exists(name, "O") + Working() + "-\r\n" + AskInput()), std::string::npos)
        << name << ": converted after the dialogue's own lines\n"
        << log;
    dir.Write("app.log", "earlier line\n");
  }
  RunResult piped = RunBinary("/bin/sh", {.arguments = {"-c", std::string(PEX_BINARY) + " | cat"},
                                          .environment = {},
                                          .input = "in.txt\n/dev/stdout\nO\n\n",
                                          .directory = dir.path()});
  EXPECT_EQ(piped.status, 0);
  EXPECT_NE(piped.output.find(Working() + "-\r\n"), std::string::npos) << piped.output;
  EXPECT_EQ(dir.Snapshot().size(), 2u);
}

// A regular file is replaced only where `>` would be allowed to write it:
// not one's own read-only file, not another user's file.
TEST(PexBinaryTest, ReplacesOnlyWhatARedirectionMayWrite) {
  struct RefusalCase {
    const char* name;
    int mode;
    unsigned owner;  // 0: the user who runs pex
  };
  const RefusalCase cases[] = {
      {"own read-only file", 0444, 0},
      {"another user's file", 0644, 65534},
  };
  for (const RefusalCase& c : cases) {
    TempDir dir;
    dir.Write("in.txt", "\xc4");
    dir.Write("out.txt", "old");
    chmod(dir.File("out.txt").c_str(), static_cast<mode_t>(c.mode));
    if (c.owner != 0) {
      if (geteuid() != 0 || chown(dir.File("out.txt").c_str(), c.owner, c.owner) != 0) {
        GTEST_SKIP() << "another user's file needs root to lay out";
      }
    }
    RunResult result = RunPex(dir, "in.txt\nout.txt\nO\n\n", PermissionsObeyedCommand());
    EXPECT_EQ(result.status, 0) << c.name << result.errors;
    EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Exists("out.txt", "O") +
                                 Working() + CannotWrite("out.txt", "Permission denied") +
                                 AskInput())
        << c.name;
    EXPECT_EQ(dir.Read("out.txt"), "old") << c.name;
    struct stat st {};
    stat(dir.File("out.txt").c_str(), &st);
    EXPECT_EQ(st.st_uid, c.owner == 0 ? geteuid() : c.owner) << c.name;
    EXPECT_EQ(dir.Snapshot().size(), 2u) << c.name;
  }
}

// An unprivileged user in a directory of their own, with a file of another
// user in it: the directory would let a rename replace that file (which then
// became the user's own), but `>` may not write it, so neither may pex.
TEST(PexBinaryTest, UnprivilegedUserCannotReplaceAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "laying out two users' files needs root";
  TempDir dir;
  dir.Write("in.txt", "\xc4");
  dir.Write("out.txt", "root's");
  chmod(dir.File("out.txt").c_str(), 0644);
  chmod(dir.File("in.txt").c_str(), 0644);
  ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
  chmod(dir.path().c_str(), 0755);
  tests::ProgramForAnyUser pex(PEX_BINARY);
  RunResult result = RunPex(
      dir, "in.txt\nout.txt\nO\n\n",
      {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}, {}, pex.path());
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Exists("out.txt", "O") + Working() +
                               CannotWrite("out.txt", "Permission denied") + AskInput());
  EXPECT_EQ(dir.Read("out.txt"), "root's");
  struct stat st {};
  stat(dir.File("out.txt").c_str(), &st);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(dir.Snapshot().size(), 2u);
}

// The new file reaches the disk before it takes the old one's place, and the
// directory after, so that a crash leaves the old file or the new one.
TEST(PexBinaryTest, FlushedToDiskBeforeTheRenameAndTheDirectoryAfter) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  TempDir dir;
  TempDir scratch;
  dir.Write("in.txt", "\xc4");
  dir.Write("out.txt", "old");
  RunResult result = RunPex(dir, "in.txt\nout.txt\nO\n\n",
                            {"/usr/bin/strace", "-o", scratch.File("calls"), "-e",
                             "trace=fsync,fdatasync,rename,renameat,renameat2,linkat"},
                            // The leak checker of a sanitizer build cannot run traced.
                            {"ASAN_OPTIONS=detect_leaks=0"});
  if (result.status != 0) GTEST_SKIP() << "strace cannot trace here: " << result.errors;
  EXPECT_EQ(dir.Read("out.txt"), "-\r\n");
  std::string calls = scratch.Read("calls");
  std::size_t first_sync = calls.find("fsync(");
  std::size_t rename = calls.find("rename");
  ASSERT_NE(first_sync, std::string::npos) << calls;
  ASSERT_NE(rename, std::string::npos) << calls;
  EXPECT_LT(first_sync, rename) << calls;
  EXPECT_NE(calls.find("fsync(", rename), std::string::npos) << "the directory after:\n" << calls;
}

// pex started with its standard input a pipe that the test holds; the names
// come from `lines`, and the input file is a FIFO that the test feeds, so
// that the conversion waits in the middle for as long as the test likes.
class PexMidConversion {
 public:
  explicit PexMidConversion(const TempDir& dir) : dir_(dir) {
    mkfifo(dir.File("in.fifo").c_str(), 0644);
    int keys[2];
    EXPECT_EQ(pipe(keys), 0);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      // SIGQUIT leaves no core file among the entries the test counts.
      rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      // The signals the test sends act as they do by default, also when the
      // test program was started with some ignored (a background job).
      for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      dup2(keys[0], 0);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      close(keys[1]);
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      execl(PEX_BINARY, PEX_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(keys[0]);
    keys_ = keys[1];
    // Held open for writing by the test, so that pex's read waits for more.
    fifo_ = open(dir.File("in.fifo").c_str(), O_RDWR);
  }
  ~PexMidConversion() {
    if (pid_ > 0) {
      // Its session's group; pex alone if its setsid() has not run yet.
      if (kill(-pid_, SIGKILL) != 0) kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(keys_);
    close(fifo_);
  }

  void Type(const std::string& keys) {
    EXPECT_EQ(write(keys_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void Feed(const std::string& bytes) {
    EXPECT_EQ(write(fifo_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Whether pex holds a file of the directory open for writing.
  bool Writing() const {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
      std::string target = std::filesystem::read_symlink(entry.path(), error).string();
      if (target.rfind(dir_.path() + "/", 0) == 0 && target != dir_.File("in.fifo")) return true;
    }
    return false;
  }
  bool WaitUntilWriting() const {
    for (int i = 0; i < 2000; ++i) {
      if (Writing()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Sends the signal and gives the status: 128 + signal when it killed pex.
  int End(int signal_number) {
    kill(pid_, signal_number);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }

 private:
  const TempDir& dir_;
  pid_t pid_ = -1;
  int keys_ = -1;
  int fifo_ = -1;
};

// A signal in the middle of a conversion leaves the old output as it was and
// nothing else: no unfinished file, no space held. A kill that runs no code
// leaves nothing either, as the new file has no name yet.
TEST(PexBinaryTest, SignalMidConversionLeavesNothingBehind) {
  // By rename, and in place (a file of two links), where the content is
  // completed aside first.
  for (bool linked : {false, true}) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL}) {
      const std::string row = std::string(linked ? "in place" : "by rename") + ", signal " +
                              std::to_string(signal_number);
      TempDir dir;
      dir.Write("out.txt", "old");
      std::vector<std::string> expected = {"in.fifo", "out.txt"};
      if (linked) {
        ASSERT_EQ(link(dir.File("out.txt").c_str(), dir.File("two.txt").c_str()), 0);
        expected.push_back("two.txt");
      }
      PexMidConversion pex(dir);
      pex.Type("in.fifo\nout.txt\nO\n");
      pex.Feed(std::string(3 << 20, '\xc4'));
      ASSERT_TRUE(pex.WaitUntilWriting()) << row;
      EXPECT_EQ(pex.End(signal_number), 128 + signal_number) << row;
      EXPECT_EQ(dir.Read("out.txt"), "old") << row;
      std::vector<std::string> names;
      for (const auto& [name, bytes] : dir.Snapshot()) names.push_back(name);
      EXPECT_EQ(names, expected) << row;
    }
  }
}

// Under a small address-space limit pex still converts: no helper thread
// to start, and buffers that shrink to what the system gives.
TEST(PexBinaryTest, ConvertsUnderAnAddressSpaceLimit) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer's shadow memory needs more than any small limit";
  }
  TempDir dir;
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "\xc9\xcd\xbb line\r\n";
  dir.Write("in.txt", text);
  dir.Write("out.txt", "old");
  RunResult result = RunPex(dir, "in.txt\nout.txt\nO\n\n", {"/usr/bin/prlimit", "--as=12000000"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(dir.Read("out.txt"), ReferenceConversion(text));
  EXPECT_EQ(dir.Snapshot().size(), 2u);
}

// Under a limit of one process for its user pex still converts: it starts
// no thread, which would count as one more.
TEST(PexBinaryTest, ConvertsUnderAProcessLimit) {
  if (geteuid() != 0) GTEST_SKIP() << "a user of the test's own needs root";
  TempDir dir;
  dir.Write("in.txt", "\xc9\xcd\xbb\r\n");
  dir.Write("out.txt", "old");
  ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(dir.File("out.txt").c_str(), 65534, 65534), 0);
  tests::ProgramForAnyUser pex(PEX_BINARY);
  RunResult result = RunPex(dir, "in.txt\nout.txt\nO\n\n",
                            {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                             "/usr/bin/prlimit", "--nproc=1"},
                            // A sanitizer's leak check stops the world with a new process.
                            {"ASAN_OPTIONS=detect_leaks=0"}, pex.path());
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(dir.Read("out.txt"), "+=+\r\n");
  EXPECT_EQ(dir.Snapshot().size(), 2u);
}

// Writes `bytes` into the FIFO once a reader has opened it, until the reader
// leaves (a broken pipe, ignored) or 20 seconds pass without one.
void FeedFifo(const std::string& path, const std::string& bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  int fd = -1;
  for (int i = 0; i < 2000 && fd < 0; ++i) {
    fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (fd < 0) return;
  fcntl(fd, F_SETFL, 0);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    ssize_t n = write(fd, rest.data(), rest.size());
    if (n <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  close(fd);
}

// A disk that fills up, at the start (an input whose size cannot be set
// aside) or part of the way (an input of no known size, a FIFO): the system's
// reason, the old output as it was, and the space of the unfinished file
// given back.
TEST(PexBinaryTest, FullFileSystemKeepsTheOldOutputAndItsSpace) {
  for (const char* input : {"in.txt", "in.fifo"}) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("small"));
    MountPoint small("tmpfs", dir.File("small"), "tmpfs", 0, "size=1m");
    if (!small.refusal().empty())
      GTEST_SKIP() << "no tmpfs can be mounted here: " << small.refusal();
    const std::string text(3 << 20, '\xc4');
    dir.Write("in.txt", text);
    mkfifo(dir.File("in.fifo").c_str(), 0644);
    std::thread feeder;
    if (std::string(input) == "in.fifo") {
      feeder = std::thread([&] { FeedFifo(dir.File("in.fifo"), text); });
    }
    dir.Write("small/out.txt", "old");
    struct statvfs before {};
    statvfs(dir.File("small").c_str(), &before);
    RunResult result = RunPex(dir, std::string(input) + "\nsmall/out.txt\nO\n\n");
    if (feeder.joinable()) feeder.join();
    struct statvfs after {};
    statvfs(dir.File("small").c_str(), &after);
    std::string old = dir.Read("small/out.txt");
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("small"))) {
      (void)entry;
      ++entries;
    }
    small.Unmount();
    EXPECT_EQ(result.output,
              Title() + AskInput() + AskOutput() + Exists("small/out.txt", "O") + Working() +
                  CannotWrite("small/out.txt", "No space left on device") + AskInput())
        << input;
    EXPECT_EQ(old, "old") << input;
    EXPECT_EQ(entries, 1u) << input;
    EXPECT_EQ(after.f_bfree, before.f_bfree) << input;
  }
}

// From a pipe a line is one name, however long: never cut into another
// file's name; the file system's own limit gives its own words.
TEST(PexBinaryTest, PipedNamesAreTakenWhole) {
  TempDir dir;
  const std::string long_name = std::string(146, 'a') + ".txt";
  dir.Write("in.txt", "\xc4");
  dir.Write(long_name.substr(0, 127), "another file");
  RunResult result = RunPex(dir, "in.txt\n" + long_name + "\n" + long_name + "\nin.txt\nO\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(dir.Read(long_name), "-\r\n") << "the whole name is made";
  EXPECT_EQ(dir.Read("in.txt"), "-\r\n") << "and read back whole";
  EXPECT_EQ(dir.Read(long_name.substr(0, 127)), "another file");

  const std::string too_long = std::string(300, 'b') + ".txt";
  result = RunPex(dir, "in.txt\n" + too_long + "\n\n");
  EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Working() +
                               CannotWrite(too_long, "File name too long") + AskInput());
}

}  // namespace
}  // namespace morvenix
