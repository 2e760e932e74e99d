// SPDX-License-Identifier: MIT
// Runs the real vor binary without a terminal at a faked instant of the clock
// (libfaketime preloaded, UTC, monotonic time left alone), with its standard
// output redirected by the shell as a user's command line would.
#ifndef MORVENIX_TESTS_STAMPER_VOR_RUNS_H_
#define MORVENIX_TESTS_STAMPER_VOR_RUNS_H_

#include <string>
#include <vector>

#include "tests/support/subprocess.h"

namespace morvenix::tests {

// Thursday 5 March 1992, 14:07:09: the instant of the log-line examples.
inline constexpr char kExampleInstant[] = "1992-03-05 14:07:09";

struct VorRun {
  std::string instant = kExampleInstant;  // "yyyy-mm-dd hh:mm:ss"; empty: the real clock
  std::vector<std::string> arguments = {};
  std::string directory = {};  // working directory; empty for the current one
  // Where the shell sends standard output (for example /dev/full); empty: a
  // fresh file whose bytes come back as the result's output.
  std::string output_target = {};
  bool append = false;  // ">>" instead of ">"
  // NAME=value entries added to the environment.
  std::vector<std::string> environment = {};
};

RunResult RunVor(const VorRun& run);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_STAMPER_VOR_RUNS_H_
