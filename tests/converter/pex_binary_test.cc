// The real pex binary with its standard input a pipe, as scripts use it. Its
// bytes are the keys in order: names end at LF, and so does the answer to the
// overwrite question, which overwrites only for a line of exactly O or o.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/converter/file_faults.h"
#include "tests/converter/pex_transcript.h"
#include "tests/converter/reference_conversion.h"
#include "tests/support/subprocess.h"

namespace morvenix {
namespace {

using testing::FileSizeLimit;
using testing::PermissionsObeyedCommand;
using testing::ReferenceConversion;
using testing::RunBinary;
using testing::RunOptions;
using testing::RunResult;
using testing::TempDir;
using namespace testing::pex;

RunResult RunPex(const TempDir& dir, const std::string& input,
                 std::vector<std::string> command = {}, std::vector<std::string> environment = {}) {
  RunOptions options;
  options.directory = dir.path();
  options.input = input;
  // Typed names are UTF-8 (some with characters code page 437 lacks).
  options.environment = {"LC_ALL=C.UTF-8"};
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  std::string binary = PEX_BINARY;
  if (!command.empty()) {
    binary = command.front();
    options.arguments.assign(command.begin() + 1, command.end());
    options.arguments.push_back(PEX_BINARY);
  }
  return RunBinary(binary, options);
}

const std::string kBoxes = "\xda\xc4\xbf\r\n\xb3\t\xb3\n\xc0\xc4\xd9\r";

// Every part of the dialogue in one run, its standard output byte for byte.
TEST(PexBinaryTest, WholeDialogueFromAPipe) {
  TempDir dir;
  dir.Write("in.txt", kBoxes);
  dir.Write("out.txt", "old");
  RunResult result = RunPex(dir,
                            "/t\n"                    // the table screen...
                            "x "                      // ...x dropped, space bar
                            "missing.txt\nnew.txt\n"  // no such input
                            "in.txt\nout.txt\n"       // out.txt exists...
                            "T\n"                     // ...try again
                            "new.txt\n"               // converted
                            "in.txt\nout.txt\n"       // exists again...
                            "O\n"                     // ...overwrite
                            "\n");                    // empty name: the end
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output, Title() + AskInput() + Table() + Title() + AskInput() + AskOutput() +
                               Missing("missing.txt") + AskInput() + AskOutput() +
                               Exists("out.txt", "T") + AskOutput() + Working() + AskInput() +
                               AskOutput() + Exists("out.txt", "O") + Working() + AskInput());
  EXPECT_EQ(dir.Read("new.txt"), "+-+\r\n|^|^+-+\r\n");
  EXPECT_EQ(dir.Read("out.txt"), dir.Read("new.txt"));
  EXPECT_EQ(dir.Snapshot().size(), 3u) << "in.txt, new.txt, out.txt and nothing else";
}

// The end of standard input at any prompt ends pex with status 0 and
// nothing overwritten; the overwrite question counts as T.
TEST(PexBinaryTest, EndOfInputAtAnyPrompt) {
  struct EndCase {
    const char* name;
    std::string input;
    std::string output;
  };
  const EndCase cases[] = {
      {"no input at all", "", Title() + AskInput()},
      {"at the second prompt", "in.txt\n", Title() + AskInput() + AskOutput()},
      {"in the middle of a name", "in.t", Title() + AskInput() + AskOutput()},
      {"at the overwrite question", "in.txt\nout.txt\n",
       Title() + AskInput() + AskOutput() + Exists("out.txt", "T") + AskOutput()},
      {"in the middle of the answer", "in.txt\nout.txt\nO",
       Title() + AskInput() + AskOutput() + Exists("out.txt", "T") + AskOutput()},
      {"at the table screen", "/T\n", Title() + AskInput() + Table() + Title() + AskInput()},
  };
  for (const EndCase& c : cases) {
    TempDir dir;
    dir.Write("in.txt", "a");
    dir.Write("out.txt", "old");
    RunResult result = RunPex(dir, c.input);
    EXPECT_FALSE(result.timed_out) << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.output, c.output) << c.name;
    EXPECT_EQ(dir.Read("out.txt"), "old") << c.name;
    EXPECT_EQ(dir.Snapshot().size(), 2u) << c.name;
  }
}

// From a pipe the answer is a whole line: a name that starts with "o" or a
// stray key is no "O", so a batch of conversions never overwrites by
// accident. Each line that is not exactly O or o counts as T.
TEST(PexBinaryTest, AnswerFromAPipeIsAWholeLine) {
  struct AnswerCase {
    const char* name;
    std::string answer;  // the line after the question, without its LF
    bool overwrites;
  };
  const AnswerCase cases[] = {
      {"capital O", "O", true},
      {"small o", "o", true},
      {"O with CR LF", "O\r", true},
      {"the next name, which starts with o", "orders.txt", false},
      {"O and more", "Ok", false},
      {"blank before O", " O", false},
      {"T", "T", false},
      {"any other letter", "x", false},
      {"an empty line", "", false},
  };
  for (const AnswerCase& c : cases) {
    TempDir dir;
    dir.Write("in.txt", "\xc4");
    dir.Write("out.txt", "old");
    // After a T the output name is asked again; the empty line ends pex.
    RunResult result = RunPex(dir, "in.txt\nout.txt\n" + c.answer + "\n\n");
    EXPECT_EQ(result.status, 0) << c.name;
    std::string answered = c.overwrites ? "O" : "T";
    std::string rest = c.overwrites ? Working() + AskInput() : AskOutput();
    EXPECT_EQ(result.output,
              Title() + AskInput() + AskOutput() + Exists("out.txt", answered) + rest)
        << c.name;
    EXPECT_EQ(dir.Read("out.txt"), c.overwrites ? "-\r\n" : "old") << c.name;
  }
}

// The batch that once overwrote menu.asc: the "o" of "orders.txt" was taken
// for the answer. Now the answer is the line "orders.txt" (T), the output
// name is asked again and gets "orders.asc".
TEST(PexBinaryTest, BatchFromAPipeOverwritesNothingByAccident) {
  TempDir dir;
  dir.Write("menu.txt", "\xcd");
  dir.Write("menu.asc", "kept");
  dir.Write("orders.txt", "\xba");
  RunResult result = RunPex(dir, "menu.txt\nmenu.asc\norders.txt\norders.asc\n\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.Read("menu.asc"), "kept");
  EXPECT_EQ(dir.Read("orders.asc"), "=\r\n") << "menu.txt converted into the name given next";
  EXPECT_EQ(dir.Snapshot().size(), 4u);
}

// Names keep the bytes they were typed in. Both of these names show as
// "??.txt" in code page 437, yet each names its own file: the missing one is
// missing, and writing to the new one creates it beside the other.
TEST(PexBinaryTest, NamesWithCharactersCodePage437LacksNameTheirOwnFile) {
  const std::string present = "\u603b\u7ed3.txt";  // 总结.txt
  const std::string other = "\u62a5\u544a.txt";    // 报告.txt
  {
    TempDir dir;
    dir.Write(present, "\xc4");
    RunResult result = RunPex(dir, other + "\nout.txt\n\n");
    EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Missing("??.txt") + AskInput())
        << "a missing input is no other file";
    EXPECT_EQ(dir.Snapshot().size(), 1u);
  }
  {
    TempDir dir;
    dir.Write("in.txt", "\xc4");
    dir.Write(present, "kept");
    RunResult result = RunPex(dir, "in.txt\n" + other + "\n\n");
    EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Working() + AskInput())
        << "no overwrite question: the output does not exist";
    EXPECT_EQ(dir.Read(present), "kept");
    EXPECT_EQ(dir.Read(other), "-\r\n");
  }
  {
    TempDir dir;
    dir.Write(present, "\xc4");
    RunResult result = RunPex(dir, present + "\n" + present + "\nO\n\n");
    EXPECT_EQ(result.output,
              Title() + AskInput() + AskOutput() + Exists("??.txt", "O") + Working() + AskInput());
    EXPECT_EQ(dir.Read(present), "-\r\n") << "the name typed is the file converted";
  }
}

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
  RunResult result =
      RunPex(dir, "in.txt\nout.txt\nO\n\n",
             {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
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
      kill(pid_, SIGKILL);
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
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL}) {
    TempDir dir;
    dir.Write("out.txt", "old");
    PexMidConversion pex(dir);
    pex.Type("in.fifo\nout.txt\nO\n");
    pex.Feed(std::string(3 << 20, '\xc4'));
    ASSERT_TRUE(pex.WaitUntilWriting()) << "signal " << signal_number;
    EXPECT_EQ(pex.End(signal_number), 128 + signal_number);
    EXPECT_EQ(dir.Read("out.txt"), "old") << "signal " << signal_number;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : dir.Snapshot()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"in.fifo", "out.txt"}))
        << "signal " << signal_number;
  }
}

// Under a small address-space limit pex still converts: no helper thread
// to start, and buffers that shrink to what the system gives.
TEST(PexBinaryTest, ConvertsUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory needs more than any small limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer's shadow memory needs more than any small limit";
#endif
#endif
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

// A disk that fills up: the system's reason, the old output as it was, and
// the space of the unfinished file given back.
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
    if (mount("tmpfs", dir.File("small").c_str(), "tmpfs", 0, "size=1m") != 0) {
      GTEST_SKIP() << "no tmpfs can be mounted here";
    }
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
    umount(dir.File("small").c_str());
    EXPECT_EQ(result.output,
              Title() + AskInput() + AskOutput() + Exists("small/out.txt", "O") + Working() +
                  CannotWrite("small/out.txt", "No space left on device") + AskInput())
        << input;
    EXPECT_EQ(old, "old") << input;
    EXPECT_EQ(entries, 1u) << input;
    EXPECT_EQ(after.f_bfree, before.f_bfree) << input;
  }
}

TEST(PexBinaryTest, ClosedStandardInputEndsCleanly) {
  TempDir dir;
  RunOptions options;
  options.directory = dir.path();
  options.close_input = true;
  RunResult result = RunBinary(PEX_BINARY, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, Title() + AskInput());
}

TEST(PexBinaryTest, SameFileAsInputAndOutput) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "\xc9\xcd\xbb line " + std::to_string(i) + "\r\n";
  dir.Write("same.txt", text);
  RunResult result = RunPex(dir, "same.txt\nsame.txt\nO\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            Title() + AskInput() + AskOutput() + Exists("same.txt", "O") + Working() + AskInput());
  EXPECT_EQ(dir.Read("same.txt"), ReferenceConversion(text));
  EXPECT_EQ(dir.Snapshot().size(), 1u);
}

// A full disk, here a file size limit that the child inherits: the message,
// no change to the old output, and the next prompt.
TEST(PexBinaryTest, FullDiskLeavesTheOldOutput) {
  TempDir dir;
  dir.Write("in.txt", std::string(4 << 20, '\xc4'));
  dir.Write("out.txt", "old");
  RunResult result;
  {
    FileSizeLimit limit(1 << 20);
    result = RunPex(dir, "in.txt\nout.txt\nO\n");
  }
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Exists("out.txt", "O") + Working() +
                               CannotWrite("out.txt", "File too large") + AskInput());
  EXPECT_EQ(dir.Read("out.txt"), "old");
  EXPECT_EQ(dir.Snapshot().size(), 2u) << "the partial file is gone";
}

TEST(PexBinaryTest, ReadOnlyDirectoryLeavesTheOldOutput) {
  TempDir dir;
  dir.Write("in.txt", "a");
  std::filesystem::create_directory(dir.File("ro"));
  dir.Write("ro/out.txt", "old");
  chmod(dir.File("ro").c_str(), 0555);
  RunResult result = RunPex(dir, "in.txt\nro/out.txt\nO\n", PermissionsObeyedCommand());
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output, Title() + AskInput() + AskOutput() + Exists("ro/out.txt", "O") +
                               Working() + CannotWrite("ro/out.txt", "Permission denied") +
                               AskInput());
  EXPECT_EQ(dir.Read("ro/out.txt"), "old");
}

}  // namespace
}  // namespace morvenix
