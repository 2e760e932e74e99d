// SPDX-License-Identifier: MIT
// The terminal state a process must put back on every way out: the tty mode
// as it was found, a visible cursor and the normal colour.
//
// One per process. The state lives where signal handlers can reach it, and
// the handlers of ending_signals (services/posix), with which Install
// registers, restore it with async-signal-safe calls only: on SIGINT,
// SIGTERM, SIGHUP and SIGQUIT before the process dies of the signal (after an
// unfinished file is removed), on SIGTSTP, SIGTTIN and SIGTTOU before it
// stops, and SIGCONT puts the program's mode back. SIGWINCH it handles itself.
#ifndef MORVENIX_SERVICES_TERMINAL_TERMINAL_GUARD_H_
#define MORVENIX_SERVICES_TERMINAL_TERMINAL_GUARD_H_

#include <signal.h>
#include <termios.h>

#include <string_view>

#include "services/terminal/terminal_only.h"

namespace morvenix::terminal_guard {

// Takes charge of the mode of tty `fd`, found as `found`. Nothing changes yet.
void TakeMode(int fd, const termios& found);
// Gives the mode back as found (when it was changed) and lets go of the tty.
void ReleaseMode();
// The mode the program wants from now on. Applied at once when the process
// is in the terminal's foreground; in the background the process first stops
// (SIGTTOU) until it is continued in the foreground, and where it cannot be
// stopped the mode is applied when it next continues there.
void SetProgramMode(const termios& mode);
// Whether the program's mode is in force on the tty right now.
bool ProgramModeApplied();

// The tty to which the cursor and colour are restored; -1 for none.
void SetScreen(int fd);
// Bytes written to the screen first when a signal ends the process (not when
// it stops); at most 255 of them are kept. Empty for none.
void SetEndingBytes(std::string_view bytes);
// Whether the program has hidden the cursor (shown again on every way out,
// hidden again after a suspend).
void SetCursorHidden(bool hidden);

// Registers with ending_signals and installs the SIGWINCH handler, once;
// signals that were ignored stay ignored.
void Install();
// Withdraws, and puts the previous SIGWINCH handler back.
void Uninstall();

// Whether the terminal's size changed since the last call (SIGWINCH).
bool TakeResize();
// Whether the process continued after a stop since the last call (SIGCONT).
bool TakeContinue();
// Whether a resize or a continue is waiting to be taken; with BlockChanges,
// a wait can look and then sleep without missing one (ppoll).
bool ChangePending();
// Holds off the signals that bring a resize or a continue, keeping the mask
// that was in force in `previous`.
void BlockChanges(sigset_t* previous);

}  // namespace morvenix::terminal_guard

#endif  // MORVENIX_SERVICES_TERMINAL_TERMINAL_GUARD_H_
