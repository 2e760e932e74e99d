// SPDX-License-Identifier: MIT
// Runs a real binary as a child process without a terminal, for end-to-end
// tests of what reaches standard output, standard error and the exit status.
#ifndef MORVENIX_TESTS_SUPPORT_SUBPROCESS_H_
#define MORVENIX_TESTS_SUPPORT_SUBPROCESS_H_

#include <string>
#include <vector>

namespace morvenix::tests {

struct RunOptions {
  std::vector<std::string> arguments;  // after the program name
  // NAME=value entries added to (or replacing in) the inherited environment.
  std::vector<std::string> environment;
  std::string input;         // bytes on standard input, then its end
  bool close_input = false;  // no standard input at all (fd 0 closed)
  std::string directory;     // working directory; empty for the current one
  bool new_session = true;   // setsid(): no controlling terminal
  int timeout_seconds = 20;  // killed after this; `timed_out` is then set
};

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  bool timed_out = false;
  std::string output;  // standard output
  std::string errors;  // standard error
};

RunResult RunBinary(const std::string& path, const RunOptions& options);

// This process's environment with the NAME=value entries of `extra` added or
// put in place of the inherited ones of their names.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_SUBPROCESS_H_
