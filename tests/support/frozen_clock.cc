// SPDX-License-Identifier: MIT
#include "tests/support/frozen_clock.h"

#include <semaphore.h>
#include <sys/mman.h>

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
  // libfaketime's start-up in a shell makes the shared state, named after the
  // shell's process id, and names it in FAKETIME_SHARED ("/semaphore
  // /memory"); the shell's exec keeps it from being removed when the shell's
  // process ends. Where an earlier run left names of that id behind, none is
  // made: another shell gets another id.
  RunOptions make;
  make.arguments = {"-c", "exec printenv FAKETIME_SHARED"};
  make.environment = {preload, "FAKETIME=" + instant};
  make.close_input = true;
  std::string report;
  for (int shell = 0; shell < 50 && memory_.empty(); ++shell) {
    RunResult made = RunBinary("/bin/sh", make);
    std::istringstream names(made.output);
    names >> semaphore_ >> memory_;
    report = made.errors;
  }
  if (semaphore_.empty() || memory_.empty()) {
    throw std::runtime_error("libfaketime made no shared state: " + report);
  }
  // The sanitizers' runtime reads the last setting of a flag: ours goes last.
  environment_ = {"TZ=UTC",
                  preload,
                  "FAKETIME=" + instant,
                  "FAKETIME_SHARED=" + semaphore_ + " " + memory_,
                  "FAKETIME_DONT_FAKE_MONOTONIC=1",
                  Joined("ASAN_OPTIONS", "verify_asan_link_order=0", false)};
}

FrozenClock::~FrozenClock() {
  sem_unlink(semaphore_.c_str());
  shm_unlink(memory_.c_str());
}

}  // namespace morvenix::tests
