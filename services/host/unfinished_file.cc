// SPDX-License-Identifier: MIT
#include "services/host/unfinished_file.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "services/posix/ending_signals.h"

namespace morvenix::unfinished_file {
namespace {

char g_path[PATH_MAX];
volatile sig_atomic_t g_watching = 0;

}  // namespace

bool Watch(const std::string& path) {
  if (path.size() >= sizeof g_path) return false;
  EndingSignalsHeld held;
  std::memcpy(g_path, path.c_str(), path.size() + 1);
  g_watching = 1;
  // Removed first when a signal ends the process, before the terminal is put
  // back; an ignored signal ends nothing.
  ending_signals::Register(ending_signals::Slot::kUnfinishedFile, {.before_end = RemoveNow});
  return true;
}

void RemoveNow() {
  if (g_watching) {
    unlink(g_path);
    g_watching = 0;
  }
}

void Forget() {
  EndingSignalsHeld held;
  g_watching = 0;
  ending_signals::Withdraw(ending_signals::Slot::kUnfinishedFile);
}

EndingSignalsHeld::EndingSignalsHeld() : SignalsHeld(ending_signals::EndingSet()) {}

}  // namespace morvenix::unfinished_file
