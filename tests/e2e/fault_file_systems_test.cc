// SPDX-License-Identifier: MIT
// The file-system matrix: pex's command line writing onto file systems that
// differ where writing can fail (ext4; ext2 without fallocate; tmpfs; vfat
// without owners, links or unnamed files; bindfs, a FUSE file system without
// unnamed files or fallocate; btrfs, which copies every block it writes),
// each way of writing (a new file, a replacement by rename, a write in place
// that grows or shrinks the file) against a full disk and a file size limit
// at many points, and against SIGINT, SIGTERM and SIGKILL at random moments
// of a 200 MiB conversion. Every run must leave the old file byte for byte or
// the whole new one, say why it failed, and leave nothing behind (after
// SIGKILL, what the manual says a kill that runs no code can leave).
#include <dirent.h>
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

#include "tests/converter/file_faults.h"
#include "tests/converter/pex_transcript.h"
#include "tests/e2e/fault_texts.h"
#include "tests/e2e/mounted_file_system.h"
#include "tests/support/subprocess.h"

namespace morvenix::tests {
namespace {

struct FileSystemKind {
  const char* name;
  const char* type;
  std::size_t small;  // bytes of the file system that is filled up
  std::size_t large;  // bytes that hold a 200 MiB conversion two times over, or
                      // on btrfs its room for a write in place
  // Bytes converted onto the full disk: on btrfs more than one write of pex
  // takes, so that a copy on write can run out in the middle of the copy.
  std::size_t input = 256 * 1024;
};

void PrintTo(const FileSystemKind& kind, std::ostream* out) { *out << kind.name; }

constexpr std::size_t kMiB = std::size_t{1} << 20;

const FileSystemKind kFileSystems[] = {
    {"Ext4", "ext4", 16 * kMiB, 640 * kMiB},
    {"Ext2", "ext2", 16 * kMiB, 640 * kMiB},
    {"Tmpfs", "tmpfs", 16 * kMiB, 640 * kMiB},
    {"Vfat", "vfat", 16 * kMiB, 640 * kMiB},
    {"Bindfs", "bindfs", 16 * kMiB, 640 * kMiB},
    {"Btrfs", "btrfs", 128 * kMiB, 1024 * kMiB, 6 * kMiB},
};

std::string KindName(const ::testing::TestParamInfo<FileSystemKind>& kind) {
  return kind.param.name;
}

// How the output stands before the run, which decides the way pex takes.
enum class Way {
  kNewFile,         // no output yet
  kRename,          // an output of one link, replaced by rename
  kInPlaceGrowing,  // an output with a second link, written in place, longer
  kInPlaceCutting,  // the same, shorter
  kInPlaceFromTmp,  // an output in a read-only directory, completed in TMPDIR or /tmp
};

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

// The ways whose output has a second name, "out.link".
bool InPlace(Way way) { return way == Way::kInPlaceGrowing || way == Way::kInPlaceCutting; }

// The words that start pex for `way`: in a read-only directory, as a user
// whom the permissions bind.
std::vector<std::string> Starter(Way way) {
  return way == Way::kInPlaceFromTmp ? PermissionsObeyedCommand() : std::vector<std::string>{};
}

// The names in `directory`, without "." and "..".
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

RunOptions WithArguments(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

// What pex's command line makes of `input`, on the test's own directory.
std::string Converted(const std::string& input) {
  TempDir dir;
  dir.Write("in", input);
  RunResult result = RunBinary(PEX_BINARY, WithArguments({dir.File("in"), dir.File("out")}));
  EXPECT_EQ(result.status, 0) << result.errors;
  return dir.Read("out");
}

// Lays out the output for `way` in `fs`: "out" (and its second name
// "out.link") holding `old`; for kInPlaceFromTmp writable by all in a
// read-only directory (until Unlock).
bool LayOutOld(const MountedFileSystem& fs, Way way, const std::string& old, std::string& skip) {
  if (way == Way::kNewFile) return true;
  WriteFile(fs.File("out"), old);
  if (way == Way::kInPlaceFromTmp) {
    chmod(fs.File("out").c_str(), 0666);
    chmod(fs.path().c_str(), 0555);
  }
  if (InPlace(way) && link(fs.File("out").c_str(), fs.File("out.link").c_str()) != 0) {
    skip = std::string("no second link: ") + strerror(errno);
    std::remove(fs.File("out").c_str());
    return false;
  }
  return true;
}

void Unlock(const MountedFileSystem& fs) { chmod(fs.path().c_str(), 0755); }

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

// SIGINT, SIGTERM and SIGKILL at random moments of a 200 MiB conversion, on
// the rename way and the way in place.
TEST_P(FileSystemFaultTest, KillAtARandomMomentLeavesTheOldOutputOrTheNew) {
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

INSTANTIATE_TEST_SUITE_P(FileSystems, FileSystemFaultTest, ::testing::ValuesIn(kFileSystems),
                         KindName);

}  // namespace
}  // namespace morvenix::tests
