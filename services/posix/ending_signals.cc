// SPDX-License-Identifier: MIT
#include "services/posix/ending_signals.h"

#include <errno.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>

namespace morvenix::ending_signals {
namespace {

constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The terminal stops a program with SIGTSTP (the suspend key), or with SIGTTIN
// and SIGTTOU when a program in the background reads it or changes its mode.
constexpr std::array kStopSignals{SIGTSTP, SIGTTIN, SIGTTOU};
// Both lists, and SIGCONT after a stop.
constexpr auto kOwnedSignals = [] {
  std::array<int, kEndingSignals.size() + kStopSignals.size() + 1> owned{};
  auto next = std::copy(kEndingSignals.begin(), kEndingSignals.end(), owned.begin());
  next = std::copy(kStopSignals.begin(), kStopSignals.end(), next);
  *next = SIGCONT;
  return owned;
}();
constexpr std::size_t kSlots = 2;

using Step = void (*)();
static_assert(std::atomic<Step>::is_always_lock_free, "a handler reads the steps");

// Written with the owned signals blocked, read by the handlers; atomic for
// a signal that another thread takes meanwhile.
std::atomic<Step> g_before_end[kSlots];
std::atomic<Step> g_before_stop[kSlots];
std::atomic<Step> g_after_continue[kSlots];
// Whether a slot holds steps, and the handlers found at installation.
bool g_registered[kSlots] = {};
bool g_installed = false;
struct sigaction g_previous[kOwnedSignals.size()];

template <std::size_t N>
bool IsOneOf(int signal_number, const std::array<int, N>& set) {
  return std::find(set.begin(), set.end(), signal_number) != set.end();
}

void RunSteps(const std::atomic<Step> (&steps)[kSlots]) {
  for (const std::atomic<Step>& step : steps) {
    if (Step run = step.load()) run();
  }
}

void OnSignal(int signal_number);

// Our handler for `signal_number`; the disposition it replaces is kept in
// `previous` where that is given.
void Install(int signal_number, struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_mask = OwnedSet();
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, previous);
}

// The disposition before ours, for one owned signal.
const struct sigaction* PreviousOf(int signal_number) {
  for (std::size_t i = 0; i < kOwnedSignals.size(); ++i) {
    if (kOwnedSignals[i] == signal_number) return &g_previous[i];
  }
  return nullptr;
}

// The signal again with its default action, which ends or stops the process
// once the handler lets it through.
void RaiseAsDefault(int signal_number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  raise(signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void OnSignal(int signal_number) {
  int saved_errno = errno;
  if (signal_number == SIGCONT) {
    RunSteps(g_after_continue);
  } else if (IsOneOf(signal_number, kStopSignals)) {
    RunSteps(g_before_stop);
    RaiseAsDefault(signal_number);
    // Here once the process continues.
    Install(signal_number);
    RunSteps(g_after_continue);
  } else if (IsOneOf(signal_number, kEndingSignals)) {
    RunSteps(g_before_end);
    const struct sigaction* previous = PreviousOf(signal_number);
    if (previous != nullptr && !(previous->sa_flags & SA_SIGINFO) &&
        previous->sa_handler != SIG_DFL && previous->sa_handler != SIG_IGN) {
      previous->sa_handler(signal_number);
    } else {
      RaiseAsDefault(signal_number);
    }
  }
  errno = saved_errno;
}

// Runs `change` with the owned signals held off, so that no handler sees the
// steps or the installation half-changed.
template <typename Change>
void Blocked(Change change) {
  SignalsHeld held(OwnedSet());
  change();
}

}  // namespace

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

sigset_t OwnedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kOwnedSignals) sigaddset(&set, s);
  return set;
}

SignalsHeld::SignalsHeld(const sigset_t& set) { sigprocmask(SIG_BLOCK, &set, &previous_); }

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void Register(Slot slot, const Steps& steps) {
  auto at = static_cast<std::size_t>(slot);
  Blocked([&] {
    g_before_end[at] = steps.before_end;
    g_before_stop[at] = steps.before_stop;
    g_after_continue[at] = steps.after_continue;
    g_registered[at] = true;
    if (g_installed) return;
    g_installed = true;
    for (std::size_t i = 0; i < kOwnedSignals.size(); ++i) {
      int s = kOwnedSignals[i];
      // Taken and told in one call; the signals are held off meanwhile.
      Install(s, &g_previous[i]);
      // An ignored signal (nohup, a background job without job control)
      // stays ignored; SIGCONT continues the process all the same.
      if (!(g_previous[i].sa_flags & SA_SIGINFO) && g_previous[i].sa_handler == SIG_IGN &&
          s != SIGCONT) {
        sigaction(s, &g_previous[i], nullptr);
      }
    }
  });
}

void Withdraw(Slot slot) {
  auto at = static_cast<std::size_t>(slot);
  Blocked([&] {
    g_before_end[at] = nullptr;
    g_before_stop[at] = nullptr;
    g_after_continue[at] = nullptr;
    g_registered[at] = false;
    for (bool registered : g_registered) {
      if (registered) return;
    }
    if (!g_installed) return;
    g_installed = false;
    for (std::size_t i = 0; i < kOwnedSignals.size(); ++i) {
      sigaction(kOwnedSignals[i], &g_previous[i], nullptr);
    }
  });
}

}  // namespace morvenix::ending_signals
