// SPDX-License-Identifier: MIT
// A write to standard output that fails is not a success: the real binary
// says so in one line on standard error and ends with status 74.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/stamper/vor_runs.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

void ExpectOneErrorLine(const RunResult& result, const std::string& name) {
  EXPECT_EQ(result.status, 74) << name;
  ASSERT_FALSE(result.errors.empty()) << name;
  EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << name << ": " << result.errors;
  // The line says who speaks, as Unix tools do.
  EXPECT_EQ(result.errors.rfind("vor: cannot write standard output: ", 0), 0u)
      << name << ": " << result.errors;
}

TEST(WriteFailureTest, FullDiskGivesStatus74) {
  const std::vector<std::vector<std::string>> commands = {
      {"/FILE", "Backup", "done"}, {"/FD", "DATE"}, {"/FD", "}", "x"}, {"/RA", "x"}, {"/REN", "x"}};
  for (const std::vector<std::string>& arguments : commands) {
    RunResult result = RunVor({.arguments = arguments, .output_target = "/dev/full"});
    ExpectOneErrorLine(result, arguments[0]);
    EXPECT_NE(result.errors.find("No space left on device"), std::string::npos) << result.errors;
  }
}

TEST(WriteFailureTest, ClosedStandardOutputGivesStatus74) {
  RunOptions options;
  options.arguments = {"-c", "exec \"$0\" /FILE hello >&-", VOR_BINARY};
  options.close_input = true;
  ExpectOneErrorLine(RunBinary("/bin/sh", options), "closed standard output");
}

// Standard output a pipe whose reading end is already closed, as after
// "vor /FILE x | head -0"; SIGPIPE as the shell leaves it.
RunResult RunIntoClosedPipe(const std::vector<std::string>& arguments) {
  TempDir dir;
  std::string errors_path = dir.File("errors");
  int pipe_ends[2];
  EXPECT_EQ(pipe(pipe_ends), 0);
  close(pipe_ends[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errors_path.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  std::vector<std::string> strings = {VOR_BINARY};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  RunResult result;
  if (posix_spawn(&pid, VOR_BINARY, &actions, &attributes, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(pipe_ends[1]);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  result.errors = dir.Read("errors");
  return result;
}

// The reader of a pipe that left ("vor | head -3") left on purpose: the
// status still tells, but nothing is said about it.
TEST(WriteFailureTest, ClosedPipeGivesStatus74Silently) {
  const std::vector<std::vector<std::string>> commands = {{"/FILE", "hello"}, {"/FD", "DATE"}};
  for (const std::vector<std::string>& arguments : commands) {
    RunResult result = RunIntoClosedPipe(arguments);
    EXPECT_EQ(result.status, 74) << arguments[0];
    EXPECT_EQ(result.errors, "") << arguments[0];
  }
}

TEST(WriteFailureTest, ClockWritesNothingAndKeepsItsAnswer) {
  RunResult result = RunVor(
      {.instant = "1991-06-01 00:05:00", .arguments = {"/CLOCK"}, .output_target = "/dev/full"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "");
}

}  // namespace
}  // namespace morvenix::tests
