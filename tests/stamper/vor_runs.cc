// SPDX-License-Identifier: MIT
#include "tests/stamper/vor_runs.h"

namespace morvenix::tests {

RunResult RunVor(const VorRun& run) {
  TempDir scratch;  // apart from run.directory, which tests keep unchanged
  std::string target = run.output_target.empty() ? scratch.File("stdout") : run.output_target;
  RunOptions options;
  std::string redirect = run.append ? " >>\"$out\"" : " >\"$out\"";
  std::string command =
      run.instant.empty() ? "exec \"$@\"" : "exec faketime -f \"$FAKED_INSTANT\" \"$@\"";
  options.arguments = {"-c", "out=$1; shift; " + command + redirect, "sh", target, VOR_BINARY};
  options.arguments.insert(options.arguments.end(), run.arguments.begin(), run.arguments.end());
  options.environment = {"TZ=UTC", "FAKED_INSTANT=" + run.instant, "FAKETIME_DONT_FAKE_MONOTONIC=1",
                         // The sanitizers' runtime would refuse faketime's preload.
                         "ASAN_OPTIONS=verify_asan_link_order=0"};
  options.environment.insert(options.environment.end(), run.environment.begin(),
                             run.environment.end());
  options.directory = run.directory;
  options.close_input = true;
  RunResult result = RunBinary("/bin/sh", options);
  if (run.output_target.empty()) result.output = scratch.Read("stdout");
  return result;
}

}  // namespace morvenix::tests
