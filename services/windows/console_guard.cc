// SPDX-License-Identifier: MIT
#include "services/windows/console_guard.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace morvenix {
namespace {

// Never destroyed: the handler may run while the process's statics go.
struct Guard {
  std::recursive_mutex lock;
  std::vector<ConsoleState*> taken;
  bool closed = false;
  HANDLE interrupted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

Guard& TheGuard() {
  static auto* guard = new Guard;
  return *guard;
}

}  // namespace

void TakeConsole(ConsoleState& state) {
  Guard& guard = TheGuard();
  std::lock_guard<std::recursive_mutex> hold(guard.lock);
  guard.taken.push_back(&state);
}

void ReleaseConsole(ConsoleState& state) {
  Guard& guard = TheGuard();
  std::lock_guard<std::recursive_mutex> hold(guard.lock);
  auto found = std::find(guard.taken.begin(), guard.taken.end(), &state);
  if (found == guard.taken.end()) return;
  guard.taken.erase(found);
  if (!guard.closed) state.PutBack();
}

ConsoleCall::ConsoleCall() : hold_(TheGuard().lock), allowed_(!TheGuard().closed) {}

void PutBackForEnd() {
  Guard& guard = TheGuard();
  SetEvent(guard.interrupted);
  guard.lock.lock();
  if (guard.closed) return;
  // The last taken first, as a stack of changes is undone.
  for (auto state = guard.taken.rbegin(); state != guard.taken.rend(); ++state) {
    (*state)->PutBack();
  }
  guard.taken.clear();
  guard.closed = true;
}

bool AwaitInterrupt(unsigned long wait_ms) {
  return WaitForSingleObject(TheGuard().interrupted, wait_ms) == WAIT_OBJECT_0;
}

}  // namespace morvenix
