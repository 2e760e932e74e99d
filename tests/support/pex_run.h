// SPDX-License-Identifier: MIT
// Runs the real pex binary without a terminal, its standard input a pipe
// of the given bytes, in a directory of the test's.
#ifndef MORVENIX_TESTS_SUPPORT_PEX_RUN_H_
#define MORVENIX_TESTS_SUPPORT_PEX_RUN_H_

#include <string>
#include <vector>

#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {

// `command` are the words that start pex (a limit, another user), the path
// of `program` (pex itself, or a copy of it) after them; `environment`
// entries are added. Names are typed in UTF-8.
inline RunResult RunPex(const TempDir& dir, const std::string& input,
                        std::vector<std::string> command = {},
                        std::vector<std::string> environment = {},
                        const std::string& program = PEX_BINARY) {
  RunOptions options;
  options.directory = dir.path();
  options.input = input;
  // Typed names are UTF-8 (some with characters code page 437 lacks).
  options.environment = {"LC_ALL=C.UTF-8"};
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  std::string binary = program;
  if (!command.empty()) {
    binary = command.front();
    options.arguments.assign(command.begin() + 1, command.end());
    options.arguments.push_back(program);
  }
  return RunBinary(binary, options);
}

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_PEX_RUN_H_
