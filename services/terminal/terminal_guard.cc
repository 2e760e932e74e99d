// SPDX-License-Identifier: MIT
#include "services/terminal/terminal_guard.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

#include "services/posix/ending_signals.h"
#include "services/terminal/escapes.h"

namespace morvenix::terminal_guard {
namespace {

// The signals whose handlers read the state here: those ending_signals owns
// (its handlers run PutBack and PutProgramStateBack) and SIGWINCH.
sigset_t HandledSet() {
  sigset_t set = ending_signals::OwnedSet();
  sigaddset(&set, SIGWINCH);
  return set;
}

// Written only with the handled signals blocked, read by the handlers.
int g_mode_fd = -1;
termios g_found_mode;
termios g_program_mode;
volatile sig_atomic_t g_program_mode_set = 0;
volatile sig_atomic_t g_program_mode_applied = 0;
// Whether the mode's tty is the controlling terminal, decided in TakeMode: the
// calls that tell (tcgetsid, getsid) are not async-signal-safe.
volatile sig_atomic_t g_mode_controlling = 0;
volatile sig_atomic_t g_screen_fd = -1;
volatile sig_atomic_t g_cursor_hidden = 0;
char g_ending_bytes[255];
volatile sig_atomic_t g_ending_length = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

bool g_installed = false;
struct sigaction g_previous_resize;

// Not WriteAll: a handler gives up on a terminal that takes no more bytes
// rather than wait for it.
void WriteScreen(const char* bytes, std::size_t length) {
  int fd = g_screen_fd;
  if (fd < 0) return;
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// A tty that is not the controlling terminal has no foreground to wait for.
// Async-signal-safe: tcgetpgrp and getpgrp are in signal-safety(7).
bool InForeground(int fd) { return !g_mode_controlling || tcgetpgrp(fd) == getpgrp(); }

// Async-signal-safe (write, tcsetattr): the terminal as the process found it.
void PutBack() {
  WriteScreen(escapes::kNormalColoursAndCursor, sizeof escapes::kNormalColoursAndCursor - 1);
  if (g_mode_fd >= 0 && g_program_mode_applied) {
    tcsetattr(g_mode_fd, TCSANOW, &g_found_mode);
    g_program_mode_applied = 0;
  }
}

// Async-signal-safe (write): what the program's own end would have done to
// the screen, then the terminal as the process found it.
void PutBackAtEnd() {
  WriteScreen(g_ending_bytes, static_cast<std::size_t>(g_ending_length));
  PutBack();
}

// Async-signal-safe (tcsetattr, write): the terminal as the program had it.
void PutProgramStateBack() {
  if (g_mode_fd >= 0 && g_program_mode_set && InForeground(g_mode_fd)) {
    if (tcsetattr(g_mode_fd, TCSANOW, &g_program_mode) == 0) g_program_mode_applied = 1;
  }
  if (g_cursor_hidden) WriteScreen(escapes::kHideCursor, sizeof escapes::kHideCursor - 1);
}

// Async-signal-safe: after a stop, the program's state back, and a note for
// a wait to draw again what the shell wrote over.
void AfterContinue() {
  PutProgramStateBack();
  g_continued = 1;
}

void OnResize(int) { g_resized = 1; }

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = HandledSet();
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

// Runs `change` with the handled signals held off, so that no handler sees
// the state half-changed.
template <typename Change>
void Blocked(Change change) {
  ending_signals::SignalsHeld held(HandledSet());
  change();
}

}  // namespace

void TakeMode(int fd, const termios& found) {
  Blocked([&] {
    g_found_mode = found;
    g_mode_fd = fd;
    g_mode_controlling = tcgetsid(fd) == getsid(0);
    g_program_mode_set = 0;
    g_program_mode_applied = 0;
  });
}

void ReleaseMode() {
  Blocked([&] {
    if (g_mode_fd >= 0 && g_program_mode_applied) tcsetattr(g_mode_fd, TCSANOW, &g_found_mode);
    g_mode_fd = -1;
    g_program_mode_set = 0;
    g_program_mode_applied = 0;
  });
}

void SetProgramMode(const termios& mode) {
  // In the background a change of mode stops the process (SIGTTOU) until the
  // shell brings it to the foreground, as for any job that needs the
  // terminal; the found mode asks for the stop without changing anything.
  // Where the stop cannot come (SIGTTOU ignored, an orphaned job) the mode
  // waits for a continue in the foreground, as below.
  if (g_mode_fd >= 0 && !InForeground(g_mode_fd)) {
    while (tcsetattr(g_mode_fd, TCSANOW, &g_found_mode) != 0 && errno == EINTR) {
    }
  }
  Blocked([&] {
    g_program_mode = mode;
    g_program_mode_set = 1;
    if (g_mode_fd >= 0 && InForeground(g_mode_fd)) {
      g_program_mode_applied = tcsetattr(g_mode_fd, TCSANOW, &g_program_mode) == 0 ? 1 : 0;
    }
  });
}

bool ProgramModeApplied() { return g_mode_fd >= 0 && g_program_mode_applied; }

void SetScreen(int fd) { g_screen_fd = fd; }

void SetCursorHidden(bool hidden) { g_cursor_hidden = hidden ? 1 : 0; }

void SetEndingBytes(std::string_view bytes) {
  Blocked([&] {
    std::size_t length = std::min(bytes.size(), sizeof g_ending_bytes);
    std::copy_n(bytes.begin(), length, g_ending_bytes);
    g_ending_length = static_cast<sig_atomic_t>(length);
  });
}

void Install() {
  if (g_installed) return;
  g_installed = true;
  // Put back before the process ends or stops, after the unfinished file is
  // removed; the program's state again once it continues.
  ending_signals::Register(
      ending_signals::Slot::kTerminal,
      {.before_end = PutBackAtEnd, .before_stop = PutBack, .after_continue = AfterContinue});
  sigaction(SIGWINCH, nullptr, &g_previous_resize);
  if (g_previous_resize.sa_handler != SIG_IGN) Install(SIGWINCH, OnResize);
}

void Uninstall() {
  if (!g_installed) return;
  g_installed = false;
  ending_signals::Withdraw(ending_signals::Slot::kTerminal);
  sigaction(SIGWINCH, &g_previous_resize, nullptr);
}

bool TakeResize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool TakeContinue() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

bool ChangePending() { return g_resized || g_continued; }

void BlockChanges(sigset_t* previous) {
  sigset_t changes;
  sigemptyset(&changes);
  sigaddset(&changes, SIGWINCH);
  sigaddset(&changes, SIGCONT);
  sigaddset(&changes, SIGTSTP);
  sigprocmask(SIG_BLOCK, &changes, previous);
}

}  // namespace morvenix::terminal_guard
