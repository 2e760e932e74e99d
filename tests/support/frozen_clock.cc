// SPDX-License-Identifier: MIT
#include "tests/support/frozen_clock.h"

#include <errno.h>
#include <fcntl.h>
#include <semaphore.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/subprocess.h"

namespace morvenix::tests {
namespace {

// NAME=value with the inherited value joined to `word` by a colon, `word`
// first or last.
std::string Joined(const char* name, const std::string& word, bool first) {
  const char* inherited = std::getenv(name);
  if (inherited == nullptr || *inherited == '\0') return std::string(name) + "=" + word;
  return std::string(name) + "=" + (first ? word + ":" + inherited : inherited + (":" + word));
}

}  // namespace

FrozenClock::FrozenClock(const std::string& instant) {
  const std::string library = MORVENIX_LIBFAKETIME;
  if (library.empty()) {
    throw std::runtime_error("libfaketime was not found when the tests were configured");
  }
  std::string preload = Joined("LD_PRELOAD", library, true);
  // A process id whose names an earlier run left behind gets none: another
  // keeper gets another id.
  bool kept = false;
  for (int keeper = 0; keeper < 50 && !kept; ++keeper) {
    kept = StartKeeper({preload, "FAKETIME=" + instant});
  }
  if (!kept) throw std::runtime_error("libfaketime made no shared state for a keeper");
  // The sanitizers' runtime reads the last setting of a flag: ours goes last.
  environment_ = {"TZ=UTC",
                  preload,
                  "FAKETIME=" + instant,
                  "FAKETIME_SHARED=" + semaphore_ + " " + memory_,
                  "FAKETIME_DONT_FAKE_MONOTONIC=1",
                  Joined("ASAN_OPTIONS", "verify_asan_link_order=0", false)};
}

FrozenClock::~FrozenClock() {
  EndKeeper();
  sem_unlink(semaphore_.c_str());
  shm_unlink(memory_.c_str());
}

bool FrozenClock::StartKeeper(const std::vector<std::string>& environment) {
  // The keeper, a shell with libfaketime preloaded, says the names its
  // start-up made (FAKETIME_SHARED, "/semaphore /memory") and becomes cat:
  // the names keep the shell's id, and cat ends when its standard input
  // does, also when this process dies without a word.
  int hold[2], names[2];
  if (pipe2(hold, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(names, O_CLOEXEC) != 0) {
    close(hold[0]);
    close(hold[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, hold[0], 0);
  posix_spawn_file_actions_adddup2(&actions, names[1], 1);
  std::vector<std::string> argv_strings = {
      "/bin/sh", "-c", "printf '%s\\n' \"$FAKETIME_SHARED\"; exec cat >/dev/null"};
  std::vector<char*> argv;
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = MergedEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(hold[0]);
  close(names[1]);
  if (spawned != 0) {
    close(hold[1]);
    close(names[0]);
    throw std::runtime_error("cannot start the clock's keeper");
  }
  keeper_ = pid;
  hold_ = hold[1];
  std::string line;
  char byte = 0;
  for (;;) {
    ssize_t n = read(names[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == '\n') break;
    line += byte;
  }
  close(names[0]);
  std::istringstream words(line);
  words >> semaphore_ >> memory_;
  if (semaphore_.empty() || memory_.empty()) {
    EndKeeper();
    return false;
  }
  return true;
}

void FrozenClock::EndKeeper() {
  if (hold_ >= 0) close(hold_);
  hold_ = -1;
  if (keeper_ > 0) {
    while (waitpid(keeper_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  keeper_ = -1;
}

}  // namespace morvenix::tests
