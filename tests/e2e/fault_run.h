// SPDX-License-Identifier: MIT
// Runs a command without a terminal and without standard input, with its
// standard output on a descriptor the test has made (a full device, a file
// under a size limit, a pipe nobody reads), for the faults of writing it.
#ifndef MORVENIX_TESTS_E2E_FAULT_RUN_H_
#define MORVENIX_TESTS_E2E_FAULT_RUN_H_

#include <string>
#include <vector>

namespace morvenix::tests {

struct Finished {
  int status = -1;  // exit status, or 128 + signal; -1 when it could not start
  bool timed_out = false;
  std::string errors;  // standard error
};

// Runs `words` (the program's path first) in a session of its own with every
// signal at its default, `output` as standard output and standard error read
// through a pipe. `environment` entries ("NAME=value") replace or add to the
// inherited ones. A run still going after 20 seconds is killed and marked.
Finished RunWithOutput(std::vector<std::string> words, int output,
                       const std::vector<std::string>& environment);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_E2E_FAULT_RUN_H_
