// SPDX-License-Identifier: MIT
// The signals of the file-system matrix (file_system_matrix.h): SIGINT,
// SIGTERM and SIGKILL at random moments of a 200 MiB conversion by pex's
// command line, on the rename way and the way in place of each file system.
// Every run must leave the old file or the whole new one (after SIGKILL in
// place, also the partly new file that `>` can leave), and nothing else but
// what the manual says a kill that runs no code can leave: one hidden file,
// private unless it holds the complete new content.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/fault_texts.h"
#include "tests/e2e/file_system_matrix.h"
#include "tests/e2e/mounted_file_system.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

// pex started on its own in a process group of its own.
pid_t StartPex(const std::vector<std::string>& arguments) {
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(PEX_BINARY));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(PEX_BINARY, argv.data());
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Whether the file at `path` is `size` bytes of `unit` repeated, read in
// pieces, so that 200 MiB need no copy in memory. With `partly`: or fewer,
// its first bytes those of `old` or the new ones (what a kill during the
// last copy in place leaves, which writes a longer result's end first).
bool HoldsRepeated(const std::string& path, const std::string& unit, std::size_t size, bool partly,
                   std::size_t& length, const std::string& old = "") {
  length = 0;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  const std::string block = Repeated(unit, kMiB);
  const std::size_t period = block.size() / unit.size() * unit.size();
  std::vector<char> buffer(period);
  bool same = true;
  std::size_t n;
  while (same && (n = std::fread(buffer.data(), 1, period, file)) > 0) {
    std::size_t from = 0;
    if (partly && length == 0 && n >= old.size() &&
        std::memcmp(buffer.data(), old.data(), old.size()) == 0) {
      from = old.size();
    }
    same = std::memcmp(buffer.data() + from, block.data() + from, n - from) == 0;
    length += n;
  }
  std::fclose(file);
  return same && (length == size || (partly && length < size));
}

class FileSystemKillTest : public ::testing::TestWithParam<FileSystemKind> {};

// SIGINT, SIGTERM and SIGKILL at random moments of a 200 MiB conversion, on
// the rename way and the way in place.
TEST_P(FileSystemKillTest, KillAtARandomMomentLeavesTheOldOutputOrTheNew) {
  const FileSystemKind& kind = GetParam();
  MountedFileSystem fs(kind.type, kind.large);
  if (!fs.refusal().empty()) GTEST_SKIP() << fs.refusal();
  TempDir dir;
  const std::string unit = Converted(kBoxes);
  const std::size_t size = Repeated(kBoxes, 200 * kMiB).size() / kBoxes.size() * unit.size();
  WriteFile(dir.File("in"), Repeated(kBoxes, 200 * kMiB));
  const std::string old = "old\r\n";
  std::random_device device;
  const unsigned seed = device();
  std::mt19937 random(seed);
  std::cout << kind.name << ": seed " << seed << "\n";
  for (Way way : {Way::kRename, Way::kInPlaceGrowing}) {
    std::string skip;
    if (!LayOutOld(fs, way, old, skip)) {
      std::cout << kind.name << ": " << skip << "\n";
      continue;
    }
    // One run to its end gives the new content and how long a run takes.
    const auto start = std::chrono::steady_clock::now();
    int status = WaitFor(StartPex({dir.File("in"), fs.File("out")}));
    const auto took = std::chrono::steady_clock::now() - start;
    std::size_t length = 0;
    if (status != 0) {
      // The way is refused on this file system, before anything changed.
      EXPECT_EQ(ReadFile(fs.File("out")), old) << kind.name;
      std::cout << kind.name << ", " << (way == Way::kRename ? "rename" : "in place")
                << ": refused (status " << status << "), not killed\n";
      for (const std::string& name : Names(fs.path())) std::remove(fs.File(name).c_str());
      continue;
    } else {
      EXPECT_TRUE(HoldsRepeated(fs.File("out"), unit, size, false, length))
          << kind.name << ": " << length << " bytes";
    }
    for (int signal_number : {SIGINT, SIGTERM, SIGKILL}) {
      for (const std::string& name : Names(fs.path())) std::remove(fs.File(name).c_str());
      LayOutOld(fs, way, old, skip);
      const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(took) *
                         std::uniform_real_distribution<double>(0.0, 1.1)(random);
      const std::string where =
          std::string(kind.name) + ", " + (way == Way::kRename ? "rename" : "in place") + ", " +
          strsignal(signal_number) + " after " + std::to_string(delay.count() / 1000) + " ms";
      pid_t pid = StartPex({dir.File("in"), fs.File("out")});
      ASSERT_GT(pid, 0);
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(delay);
      timespec pause{static_cast<time_t>(seconds.count()),
                     static_cast<long>((delay - seconds).count() * 1000)};
      while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
      }
      kill(-pid, signal_number);
      const int ended = WaitFor(pid);
      // Or refused before any change: btrfs frees the blocks of the run
      // before only as its transaction ends.
      EXPECT_TRUE(ended == 0 || ended == 128 + signal_number ||
                  (ended == 1 && ReadFile(fs.File("out")) == old))
          << where << ": status " << ended;
      const std::string out = fs.File("out");
      const bool is_old = ReadFile(out) == old;
      const bool is_new = !is_old && HoldsRepeated(out, unit, size, false, length);
      // A kill that runs no code during the last copy in place can leave
      // the file partly new, as with `>`.
      const bool partly_new = !is_old && !is_new && InPlace(way) && signal_number == SIGKILL &&
                              HoldsRepeated(out, unit, size, true, length, old);
      EXPECT_TRUE(is_old || is_new || partly_new) << where << ": " << length << " bytes";
      std::string left;
      int hidden = 0;
      for (const std::string& name : Names(fs.path())) {
        if (name == "out" || name == "out.link") continue;
        ++hidden;
        struct stat st {};
        stat(fs.File(name).c_str(), &st);
        const bool complete = HoldsRepeated(fs.File(name), unit, size, false, length);
        // What SIGKILL can leave: one hidden file, private unless complete.
        EXPECT_EQ(signal_number, SIGKILL) << where << ": " << name << " left";
        EXPECT_TRUE(complete || (st.st_mode & 0777) == 0600) << where << ": " << name;
        left += " " + name + (complete ? " (complete)" : " (partial)");
      }
      EXPECT_LE(hidden, 1) << where << ":" << left;
      std::cout << where << ": "
                << (is_old   ? "old"
                    : is_new ? "new"
                             : "partly new")
                << (left.empty() ? "" : ", left" + left) << "\n";
    }
    for (const std::string& name : Names(fs.path())) std::remove(fs.File(name).c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FileSystemKillTest, ::testing::ValuesIn(FileSystemKinds()),
                         KindName);

}  // namespace
}  // namespace morvenix::tests
