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
  std::vector<ConsoleState*> to_put_back;  // the consoles taken, in order, each put back once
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
  guard.to_put_back.push_back(&state);
}

void ReleaseConsole(ConsoleState& state) {
  Guard& guard = TheGuard();
  std::lock_guard<std::recursive_mutex> hold(guard.lock);
  auto found = std::find(guard.to_put_back.begin(), guard.to_put_back.end(), &state);
  if (found == guard.to_put_back.end()) return;
  guard.to_put_back.erase(found);
  if (!guard.closed) state.PutBack();
}

ConsoleCall::ConsoleCall() : hold_(TheGuard().lock), allowed_(!TheGuard().closed) {}

void PutBackForEnd() {
  Guard& guard = TheGuard();
  SetEvent(guard.interrupted);
  guard.lock.lock();
  if (guard.closed) return;
  // The last taken first, as a stack of changes is undone.
  for (auto state = guard.to_put_back.rbegin(); state != guard.to_put_back.rend(); ++state) {
    (*state)->PutBack();
  }
  guard.to_put_back.clear();
  guard.closed = true;
}

bool AwaitInterrupt(unsigned long wait_ms) {
  return WaitForSingleObject(TheGuard().interrupted, wait_ms) == WAIT_OBJECT_0;
}

}  // namespace morvenix
