// SPDX-License-Identifier: MIT
#include "tests/support/subprocess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Runs a child with its three standard streams on pipes. The environment and argument lists are
// built first, then the child is started, and one poll loop feeds its input and drains both
// outputs until these close or the time runs out. Doing all three in one loop keeps either side
// from waiting forever on a full pipe. Only then is the child reaped and its wait status turned
// into a number.
extern char** environ;

namespace morvenix::tests {
namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> merged;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // An entry without "=" counts as all name, since find() then gives npos.
    std::string name = entry.substr(0, entry.find('='));
    // Whole names are compared, so an extra PATH=x replaces PATH but leaves PATHEXT alone.
    bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& x) {
      return x.substr(0, x.find('=')) == name;
    });
    if (!replaced) merged.push_back(entry);
  }
  merged.insert(merged.end(), extra.begin(), extra.end());
  return merged;
}

RunResult RunBinary(const std::string& path, const RunOptions& options) {
  // A child that stops reading its input must not take the test down with it.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  // Close-on-exec keeps the parent's ends out of the child: holding the write end of its own
  // input, it would never see that input end. The copies made by dup2 below lose the flag and stay
  // open.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.close_input) {
    posix_spawn_file_actions_addclose(&actions, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!options.directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // An ignored signal stays ignored across exec, so without the reset to defaults the child would
  // inherit the SIGPIPE setting made above.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.new_session) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);

  std::vector<std::string> argv_strings{path};
  argv_strings.insert(argv_strings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // These pointers lead into argv_strings, which must not change until the spawn is done.
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = MergedEnvironment(options.environment);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While the parent held a write end of its own, the reads below would never come to an end of
  // file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    throw std::runtime_error("cannot start " + path + ": " + std::strerror(spawned));
  }

  RunResult result;
  std::size_t written = 0;
  int input_fd = in[1];
  if (options.input.empty()) {
    close(input_fd);
    input_fd = -1;
  } else {
    // A blocking write of more than the pipe holds would stop the loop from draining the output,
    // and the child could be stuck on that output in turn.
    fcntl(input_fd, F_SETFL, O_NONBLOCK);
  }
  double deadline = Now() + options.timeout_seconds;
  int readers[2] = {out[0], err[0]};
  std::string* sinks[2] = {&result.output, &result.errors};
  while (readers[0] >= 0 || readers[1] >= 0) {
    // poll() skips negative descriptors and leaves their revents zero, so a closed stream needs no
    // slot juggling.
    pollfd fds[3] = {{readers[0], POLLIN, 0}, {readers[1], POLLIN, 0}, {input_fd, POLLOUT, 0}};
    int wait_ms = static_cast<int>(std::max(0.0, deadline - Now()) * 1000);
    if (poll(fds, 3, wait_ms) == 0 && Now() >= deadline) {
      // The whole process group, with whatever the program started.
      if (!options.new_session || kill(-pid, SIGKILL) != 0) kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      // A hang-up may come with bytes still in the pipe, so the stream is closed only when read()
      // returns 0 or fails.
      if (readers[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(readers[i], buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(readers[i]);
        readers[i] = -1;
      }
    }
    if (input_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(input_fd, options.input.data() + written, options.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // With SIGPIPE ignored, a child that closed its input shows up here as a failed write, which
      // ends the feeding but not the run.
      if (n < 0 || written == options.input.size()) {
        close(input_fd);
        input_fd = -1;
      }
    }
  }
  for (int fd : readers) {
    if (fd >= 0) close(fd);
  }
  if (input_fd >= 0) close(input_fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // What the program started in its session and left running goes with it:
  // the group's id stays its own while any of them is alive.
  if (options.new_session) kill(-pid, SIGKILL);
  // Exit code 3 gives 3; a death by SIGKILL, signal 9, gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace morvenix::tests
