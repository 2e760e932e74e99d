// SPDX-License-Identifier: MIT
#include "services/host/unfinished_file.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

namespace morvenix::unfinished_file {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

char g_path[PATH_MAX];
volatile sig_atomic_t g_watching = 0;
bool g_installed[std::size(kEndingSignals)] = {};
struct sigaction g_previous[std::size(kEndingSignals)];

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

void OnEndingSignal(int signal_number) {
  if (g_watching) {
    unlink(g_path);
    g_watching = 0;
  }
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] != signal_number) continue;
    const struct sigaction& previous = g_previous[i];
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
        previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal_number);
      return;
    }
  }
  // The process dies of the signal, so that its parent sees why.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace

bool Watch(const std::string& path) {
  if (path.size() >= sizeof g_path) return false;
  EndingSignalsHeld held;
  std::memcpy(g_path, path.c_str(), path.size() + 1);
  g_watching = 1;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (g_installed[i]) continue;
    sigaction(kEndingSignals[i], nullptr, &g_previous[i]);
    // An ignored signal ends nothing.
    if (!(g_previous[i].sa_flags & SA_SIGINFO) && g_previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    action.sa_mask = EndingSet();
    action.sa_flags = SA_RESTART;
    sigaction(kEndingSignals[i], &action, nullptr);
    g_installed[i] = true;
  }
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
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (!g_installed[i]) continue;
    sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t set = EndingSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace morvenix::unfinished_file
