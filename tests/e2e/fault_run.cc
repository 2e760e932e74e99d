// SPDX-License-Identifier: MIT
#include "tests/e2e/fault_run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

// Spawns a child, collects its standard error through a pipe until end of file or the deadline,
// then reaps it and folds the wait status into one number. The child leads its own session, so its
// process id also names the group that both kills aim at. Early returns hand back the result with
// its defaults untouched.
extern char** environ;

namespace morvenix::tests {
namespace {

// An entry without '=' is its own name, since find then gives npos and substr keeps the whole
// string.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

Finished RunWithOutput(std::vector<std::string> words, int output,
                       const std::vector<std::string>& environment) {
  Finished finished;
  int errors[2];
  if (words.empty() || pipe2(errors, O_CLOEXEC) != 0) return finished;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, 0);
  // dup2 leaves close-on-exec off the copies, so 1 and 2 survive the exec while the pipe's own
  // descriptors close.
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  std::vector<std::string> merged = environment;
  // The caller's entries are already in, so an inherited one is added only if its name is not
  // among them: a given "TERM=dumb" keeps out "TERM=xterm".
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = std::any_of(environment.begin(), environment.end(),
                                [&](const std::string& x) { return NameOf(x) == NameOf(entry); });
    if (!replaced) merged.push_back(entry);
  }
  std::vector<char*> argv, envp;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (std::string& e : merged) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // With this copy open, the read below would never see end of file.
  close(errors[1]);
  if (spawned != 0) {
    close(errors[0]);
    return finished;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    // Taken anew each round from a fixed deadline, so steady output or interrupted calls cannot
    // stretch the run.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{errors[0], POLLIN, 0};
    int ready = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      kill(-pid, SIGKILL);  // its session's group, with what it started
      finished.timed_out = true;
      break;
    }
    char buffer[4096];
    ssize_t n = read(errors[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    finished.errors.append(buffer, static_cast<std::size_t>(n));
  }
  close(errors[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  kill(-pid, SIGKILL);  // whatever it started in its session and left running
  // An exit with 3 gives 3; a death by SIGKILL (9) gives 137.
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return finished;
}

}  // namespace morvenix::tests
