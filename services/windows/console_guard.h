// SPDX-License-Identifier: MIT
// The console is shared by the program's thread and the thread that Ctrl-C
// and Ctrl-Break run their handler on. What a run changes of the console (a
// mode, the attribute, the cursor) is registered here as it is taken; the
// normal end puts each back as it is released, and the handler puts back
// whatever is still taken, once, and keeps the console from every later call
// until the process is gone. Every call of the program's thread that changes
// the console goes through a ConsoleCall, so no change can land after that.
#ifndef MORVENIX_SERVICES_WINDOWS_CONSOLE_GUARD_H_
#define MORVENIX_SERVICES_WINDOWS_CONSOLE_GUARD_H_

#include <mutex>

#include "services/windows/windows_only.h"

namespace morvenix {

// Something of the console that a run changed and puts back.
class ConsoleState {
 public:
  virtual ~ConsoleState() = default;
  // Puts the console back as it was found; called once, under the guard.
  virtual void PutBack() = 0;
};

// Registers `state` (not owned); from now until ReleaseConsole the handler
// puts it back if the process ends first.
void TakeConsole(ConsoleState& state);
// Puts `state` back, unless the handler already did, and forgets it; after
// this `state` may be destroyed.
void ReleaseConsole(ConsoleState& state);

// Held around one console call of the program's thread: allowed() is false
// once the console has been put back for the process's end, and then the
// call must not be made.
class ConsoleCall {
 public:
  ConsoleCall();
  bool allowed() const { return allowed_; }

 private:
  std::unique_lock<std::recursive_mutex> hold_;
  bool allowed_;
};

// From the handler's thread: notes the interrupt, waits for the program's
// thread to leave its console call, puts back every state still taken and
// closes the console to every later call. Returns with the console held,
// for the process to end.
void PutBackForEnd();

// Whether the handler has run (or runs within `wait_ms` milliseconds): a
// read that Ctrl-C aborted asks this before it takes the read as anything.
bool AwaitInterrupt(unsigned long wait_ms);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_CONSOLE_GUARD_H_
