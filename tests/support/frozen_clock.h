// SPDX-License-Identifier: MIT
// A started program's clock stopped at one instant: libfaketime loaded into
// it (and into every program it starts) through LD_PRELOAD, with no wrapper
// command. libfaketime keeps a semaphore and a shared-memory object in
// /dev/shm for a process tree, named after the process id of the tree's
// first program, which it removes only when that program ends without exec
// or kill. A FrozenClock has them made by a keeper process of its own, which
// lives as long as the clock (so that its id, and with it the names, stays
// taken), hands them to every program started with its environment, and
// removes them itself, so that nothing is left behind however the programs
// end.
#ifndef MORVENIX_TESTS_SUPPORT_FROZEN_CLOCK_H_
#define MORVENIX_TESTS_SUPPORT_FROZEN_CLOCK_H_

#include <string>
#include <vector>

namespace morvenix::tests {

class FrozenClock {
 public:
  // A clock stopped at `instant` ("yyyy-mm-dd hh:mm:ss", UTC). Throws
  // std::runtime_error when libfaketime was not found at configure time or
  // gives no shared state.
  explicit FrozenClock(const std::string& instant);
  // Ends the keeper and removes the shared state: the programs started with
  // it must have ended.
  ~FrozenClock();
  FrozenClock(const FrozenClock&) = delete;
  FrozenClock& operator=(const FrozenClock&) = delete;

  // The "NAME=value" entries to add to a program's environment: TZ=UTC,
  // libfaketime preloaded before any LD_PRELOAD already there, FAKETIME, the
  // shared state, monotonic time left real (waits and timeouts still pass),
  // and the address sanitizer told to accept a preload ahead of its runtime.
  const std::vector<std::string>& environment() const { return environment_; }

 private:
  // Starts a keeper and reads the names it was given; false (the keeper
  // ended) when libfaketime gave none.
  bool StartKeeper(const std::vector<std::string>& environment);
  void EndKeeper();

  int keeper_ = -1;        // its process id
  int hold_ = -1;          // its standard input: at its end the keeper ends
  std::string semaphore_;  // names as sem_unlink and shm_unlink take them
  std::string memory_;
  std::vector<std::string> environment_;
};

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_FROZEN_CLOCK_H_
