// SPDX-License-Identifier: MIT
// The one owner of the signals that end the process (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT) and stop it (SIGTSTP, SIGTTIN, SIGTTOU, with SIGCONT after). The
// layers that must put something right first register their steps in a slot
// of their own; the slots run in one fixed order, whatever the order of
// registration:
//
//   1. kUnfinishedFile  an output not yet complete is removed (services/host)
//   2. kTerminal        the terminal is put back (services/terminal)
//
// so that the terminal is the last thing left as it was found. Then an ending
// signal ends the process as it would have without us: it goes on to the
// handler that was there before, if that was a function, or else the process
// dies of it, so that its parent sees why. A stop signal stops the process,
// and once it continues the steps for that run in the same order. A signal
// that was ignored when the handlers were installed stays ignored.
//
// The handlers are installed at the first registration and the earlier ones
// put back when the last is withdrawn. They call only async-signal-safe
// functions (signal-safety(7)), and so must every registered step.
#ifndef MORVENIX_SERVICES_POSIX_ENDING_SIGNALS_H_
#define MORVENIX_SERVICES_POSIX_ENDING_SIGNALS_H_

#include <signal.h>

#include "services/posix/host_only.h"

namespace morvenix::ending_signals {

// The signals that end the process: SIGINT, SIGTERM, SIGHUP and SIGQUIT.
sigset_t EndingSet();
// Every signal whose handler is this module's: the ending signals, the stop
// signals SIGTSTP, SIGTTIN and SIGTTOU, and SIGCONT.
sigset_t OwnedSet();

// While it lives, the signals of `set` are held off (blocked), so that no
// handler runs amid the steps of a change; one that came meanwhile acts when
// it goes and the mask from before is back.
class SignalsHeld {
 public:
  explicit SignalsHeld(const sigset_t& set);
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// The slots, in the order their steps run.
enum class Slot { kUnfinishedFile, kTerminal };

// What one layer puts right; any of them may be null. Each must be
// async-signal-safe and leave errno as it found it or not care.
struct Steps {
  void (*before_end)() = nullptr;      // an ending signal came
  void (*before_stop)() = nullptr;     // a stop signal came: the process stops next
  void (*after_continue)() = nullptr;  // it goes on after a stop (also on SIGCONT)
};

// Puts `steps` in `slot`, in place of any there, and installs the handlers
// if none are yet.
void Register(Slot slot, const Steps& steps);
// Empties `slot`; once every slot is empty the handlers from before are back.
void Withdraw(Slot slot);

}  // namespace morvenix::ending_signals

#endif  // MORVENIX_SERVICES_POSIX_ENDING_SIGNALS_H_
