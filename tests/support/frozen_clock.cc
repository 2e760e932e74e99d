// SPDX-License-Identifier: MIT
#include "tests/support/frozen_clock.h"

#include <cstdlib>
#include <stdexcept>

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

std::vector<std::string> FrozenClockEnvironment(const std::string& instant) {
  const std::string library = MORVENIX_LIBFAKETIME;
  if (library.empty()) {
    throw std::runtime_error("libfaketime was not found when the tests were configured");
  }
  // The sanitizers' runtime reads the last setting of a flag: ours goes last.
  return {"TZ=UTC", Joined("LD_PRELOAD", library, true), "FAKETIME=" + instant,
          "FAKETIME_DONT_FAKE_MONOTONIC=1",
          Joined("ASAN_OPTIONS", "verify_asan_link_order=0", false)};
}

}  // namespace morvenix::tests
