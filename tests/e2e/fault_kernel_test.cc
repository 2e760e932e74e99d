// SPDX-License-Identifier: MIT
// The faults that no row of the fault matrix lays out, where the kernel has
// its say: pex writing its own input through a descriptor, another
// process's descriptors, a mounted file, limits of the address space for
// every program, and the kernel settings that the matrix's rows change.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/e2e/fault_texts.h"
#include "tests/e2e/kernel_setting.h"
#include "tests/harness/pty_terminal.h"
#include "tests/support/mount_point.h"
#include "tests/support/pex_run.h"
#include "tests/support/pex_transcript.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/sanitizer.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

using namespace pex;

std::string ReadSetting(const char* path) {
  std::ifstream in(path);
  std::string value;
  in >> value;
  return value;
}

// A row's kernel setting is put back also when the test program dies of a
// signal or exits in the middle of the row.
TEST(KernelSettingTest, PutBackOnEveryWayOut) {
  // One that no row changes, so that rows run meanwhile do not disturb it.
  const char* path = "/proc/sys/fs/lease-break-time";
  const std::string before = ReadSetting(path);
  if (before.empty()) GTEST_SKIP() << "no " << path;
  const std::string other = std::to_string(std::atoi(before.c_str()) + 1);
  for (int way : {0, SIGTERM, SIGSEGV}) {
    pid_t child = fork();
    if (child == 0) {
      if (way != 0) signal(way, SIG_DFL);
      KernelSetting setting("fs.lease-break-time", other);
      if (!setting.refusal().empty()) _exit(3);
      if (ReadSetting(path) != other) _exit(4);
      if (way != 0) raise(way);
      std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "the setting is not ours";
    EXPECT_NE(status, 4 << 8) << "set meanwhile";
    EXPECT_EQ(ReadSetting(path), before) << "after the way out " << way;
  }
}

// pex writing through descriptors and mounts, which no row lays out.

// Where the output is the file being read (its own standard output, under
// any name), the input is converted whole before the first byte is written:
// the log grows by one conversion, not without end.
TEST(PexKernelFaultTest, OutputThatIsTheInputIsConvertedWholeFirst) {
  const std::string log = Repeated(kBoxes, 3 << 20);
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "stdout.link"}) {
    TempDir dir;
    dir.Write("log", log);
    ASSERT_EQ(symlink("/dev/stdout", dir.File("stdout.link").c_str()), 0);
    RunResult result =
        RunBinary("/bin/sh", {.arguments = {"-c", std::string(PEX_BINARY) + " >> log"},
                              .environment = {},
                              .input = std::string("log\n") + name + "\nO\n\n",
                              .directory = dir.path()});
    EXPECT_EQ(result.status, 0) << name << result.errors;
    EXPECT_FALSE(result.timed_out) << name;
    const std::string read =
        log + Title() + AskInput() + AskOutput() + Exists(name, "O") + Working();
    const std::string grown = dir.Read("log");
    const std::string expected = read + ReferenceConversion(read) + AskInput();
    EXPECT_EQ(grown.size(), expected.size()) << name;
    EXPECT_TRUE(grown == expected) << name;
  }
}

// Another process's descriptor, as `>` reaches it: into the open file (one
// that has no name any more) or the pipe, with nothing made beside.
TEST(PexKernelFaultTest, AnotherProcessesDescriptorIsWrittenThrough) {
  TempDir dir;
  dir.Write("in.txt", kBoxes);
  const std::string converted = ReferenceConversion(kBoxes);
  int held = open(dir.File("held.txt").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(write(held, "old", 3), 3);
  unlink(dir.File("held.txt").c_str());
  int pipe_ends[2];
  ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
  for (int fd : {held, pipe_ends[1]}) {
    const std::string name = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd);
    RunResult result = RunPex(dir, "in.txt\n" + name + "\nO\n\n");
    EXPECT_EQ(result.status, 0) << name << result.errors;
    EXPECT_EQ(result.output,
              Title() + AskInput() + AskOutput() + Exists(name, "O") + Working() + AskInput())
        << name;
    std::string bytes(converted.size() + 16, '\0');
    ssize_t n = fd == held ? pread(held, bytes.data(), bytes.size(), 0)
                           : read(pipe_ends[0], bytes.data(), bytes.size());
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(bytes, converted) << name;
    EXPECT_EQ(dir.Snapshot().size(), 1u) << name << ": nothing made beside";
  }
  close(held);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

// A file mounted over another (a container's /etc/hosts) cannot be renamed
// over: `>` writes it, and so does pex, in place.
TEST(PexKernelFaultTest, MountedFileIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  TempDir dir;
  dir.Write("in.txt", kBoxes);
  dir.Write("source", "old");
  dir.Write("hosts", "covered");
  MountPoint mounted(dir.File("source"), dir.File("hosts"), nullptr, MS_BIND, nullptr);
  if (!mounted.refusal().empty()) GTEST_SKIP() << "no bind mount here: " << mounted.refusal();
  RunResult result = RunPex(dir, "in.txt\nhosts\nO\n\n");
  std::string seen = dir.Read("hosts");
  mounted.Unmount();
  EXPECT_EQ(result.output,
            Title() + AskInput() + AskOutput() + Exists("hosts", "O") + Working() + AskInput());
  EXPECT_EQ(seen, ReferenceConversion(kBoxes));
  EXPECT_EQ(dir.Read("source"), ReferenceConversion(kBoxes));
  EXPECT_EQ(dir.Read("hosts"), "covered");
  EXPECT_EQ(dir.Snapshot().size(), 3u);
}

// Under any limit of the address space each program either runs, or ends
// with one line and status 71, the old output as it was; it never aborts.
// The limits step up from where the loader cannot even start the program
// through the range where the run is short of memory, until it runs.
TEST(LimitFaultTest, OutOfMemoryEndsInOneLine) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer's shadow memory needs more than any small limit";
  }
  struct Program {
    const char* name;
    const char* binary;
    std::vector<std::string> arguments;
    std::string input;
  };
  const Program programs[] = {
      {"pex", PEX_BINARY, {}, "in.txt\nout.txt\nO\n\n"},
      {"vor", VOR_BINARY, {"/FILE", "at", "hh:mm"}, ""},
      {"colors", COLORS_BINARY, {}, "x"},
  };
  const std::string converted = ReferenceConversion(kLongText);
  for (const Program& program : programs) {
    int started = 0;
    int ran = 0;
    for (int limit = 2000000; limit <= 12000000 && ran < 4; limit += 16384) {
      TempDir dir;
      dir.Write("in.txt", kLongText);
      dir.Write("out.txt", "old");
      std::vector<std::string> arguments = {"--as=" + std::to_string(limit), program.binary};
      arguments.insert(arguments.end(), program.arguments.begin(), program.arguments.end());
      RunResult result = RunBinary("/usr/bin/prlimit", {.arguments = arguments,
                                                        .environment = {},
                                                        .input = program.input,
                                                        .directory = dir.path()});
      const std::string where = std::string(program.name) + " at " + std::to_string(limit);
      // 127: the loader could not even map the C library.
      if (result.status == 127) continue;
      ++started;
      ran = result.status == 0 ? ran + 1 : 0;
      EXPECT_TRUE(result.status == 0 || result.status == 71)
          << where << ": " << result.status << "\n"
          << result.errors;
      if (result.status == 71) {
        EXPECT_EQ(result.errors, std::string(program.name) + ": out of memory\n") << where;
      }
      const std::string out = dir.Read("out.txt");
      EXPECT_TRUE(out == "old" || out == converted) << where << ": the old output, or all new";
      EXPECT_EQ(dir.Snapshot().size(), 2u) << where << ": nothing left behind";
    }
    EXPECT_GT(started, 0) << program.name;
  }
}

// On a terminal too, running out of memory ends in the one line with the
// terminal put back as it was found, the old output kept.
TEST(LimitFaultTest, OutOfMemoryOnATerminalPutsItBack) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer's shadow memory needs more than any small limit";
  }
  const std::string converted = ReferenceConversion(kBoxes);
  int ran = 0;
  int short_of_memory = 0;
  for (int limit = 2000000; limit <= 12000000 && ran < 2; limit += 49152) {
    TempDir dir;
    TempDir scratch;
    dir.Write("in.txt", kBoxes);
    dir.Write("out.txt", "old");
    PtyTerminal term;
    term.Start("/usr/bin/prlimit", {.arguments = {"--as=" + std::to_string(limit), PEX_BINARY},
                                    .directory = dir.path(),
                                    .errors_file = scratch.File("errors"),
                                    .typed_ahead = {}});
    term.Type("in.txt\rout.txt\rO\r");
    ASSERT_TRUE(term.WaitForExit()) << limit;
    const int status = term.ExitStatus();
    if (status == 127) continue;  // the loader could not map the C library
    const std::string where = "at " + std::to_string(limit);
    ran = status == 0 ? ran + 1 : 0;
    EXPECT_TRUE(status == 0 || status == 71) << where << ": " << status;
    if (status == 71) {
      ++short_of_memory;
      EXPECT_EQ(scratch.Read("errors"), "pex: out of memory\n") << where;
    }
    EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter())) << where;
    EXPECT_TRUE(term.CursorVisible()) << where;
    const std::string out = dir.Read("out.txt");
    EXPECT_TRUE(out == "old" || out == converted) << where;
  }
  EXPECT_EQ(ran, 2) << "pex never ran to its end";
  if (short_of_memory == 0) std::cout << "no limit left pex short of memory on this build\n";
}

}  // namespace
}  // namespace morvenix::tests
