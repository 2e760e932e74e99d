// SPDX-License-Identifier: MIT
#include "tests/stamper/vor_runs.h"

#include <optional>

#include "tests/support/frozen_clock.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {

// Starts vor through /bin/sh so that the shell makes the redirection. The target path travels as
// $1 and is shifted away, so its characters are not parsed as script, and exec puts vor in the
// shell's place.
RunResult RunVor(const VorRun& run) {
  TempDir scratch;  // apart from run.directory, which tests keep unchanged
  std::string target = run.output_target.empty() ? scratch.File("stdout") : run.output_target;
  RunOptions options;
  std::string redirect = run.append ? " >>\"$out\"" : " >\"$out\"";
  options.arguments = {"-c", "out=$1; shift; exec \"$@\"" + redirect, "sh", target, VOR_BINARY};
  options.arguments.insert(options.arguments.end(), run.arguments.begin(), run.arguments.end());
  options.environment = {"TZ=UTC"};
  // Declared outside the if so that it outlives RunBinary: its destructor removes the shared state
  // vor uses. Its list replaces the one above and brings its own TZ=UTC.
  std::optional<FrozenClock> clock;
  if (!run.instant.empty()) options.environment = clock.emplace(run.instant).environment();
  options.environment.insert(options.environment.end(), run.environment.begin(),
                             run.environment.end());
  options.directory = run.directory;
  options.close_input = true;
  RunResult result = RunBinary("/bin/sh", options);
  if (run.output_target.empty()) result.output = scratch.Read("stdout");
  return result;
}

}  // namespace morvenix::tests
