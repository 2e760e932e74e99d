// SPDX-License-Identifier: MIT
#include "services/terminal/terminal_guard.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace morvenix::terminal_guard {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The terminal stops a program with SIGTSTP (the suspend key), or with SIGTTIN
// and SIGTTOU when a program in the background reads it or changes its mode.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kHandledSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGTSTP,
                                   SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH};

// Written only with the handled signals blocked, read by the handlers.
int g_mode_fd = -1;
termios g_found_mode;
termios g_program_mode;
volatile sig_atomic_t g_program_mode_set = 0;
volatile sig_atomic_t g_program_mode_applied = 0;
volatile sig_atomic_t g_screen_fd = -1;
volatile sig_atomic_t g_cursor_hidden = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

bool g_installed = false;
struct sigaction g_previous[std::size(kHandledSignals)];

constexpr char kShowAndNormal[] = "\x1b[0m\x1b[?25h";
constexpr char kHide[] = "\x1b[?25l";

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
bool InForeground(int fd) { return tcgetsid(fd) != getsid(0) || tcgetpgrp(fd) == getpgrp(); }

// Async-signal-safe: the terminal as the process found it.
void PutBack() {
  WriteScreen(kShowAndNormal, sizeof kShowAndNormal - 1);
  if (g_mode_fd >= 0 && g_program_mode_applied) {
    tcsetattr(g_mode_fd, TCSANOW, &g_found_mode);
    g_program_mode_applied = 0;
  }
}

// Async-signal-safe: the terminal as the program had it.
void PutProgramStateBack() {
  if (g_mode_fd >= 0 && g_program_mode_set && InForeground(g_mode_fd)) {
    if (tcsetattr(g_mode_fd, TCSANOW, &g_program_mode) == 0) g_program_mode_applied = 1;
  }
  if (g_cursor_hidden) WriteScreen(kHide, sizeof kHide - 1);
}

void Reraise(int signal_number) {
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

void Install(int signal_number, void (*handler)(int));

void OnEndingSignal(int signal_number) {
  PutBack();
  // The process now dies of the signal, so that its parent sees why.
  Reraise(signal_number);
}

void OnStop(int signal_number) {
  int saved_errno = errno;
  PutBack();
  Reraise(signal_number);
  // Here once the process continues.
  Install(signal_number, OnStop);
  PutProgramStateBack();
  g_continued = 1;
  errno = saved_errno;
}

void OnContinue(int) {
  int saved_errno = errno;
  PutProgramStateBack();
  g_continued = 1;
  errno = saved_errno;
}

void OnResize(int) { g_resized = 1; }

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int s : kHandledSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

// Runs `change` with the handled signals held off, so that no handler sees
// the state half-changed.
template <typename Change>
void Blocked(Change change) {
  sigset_t handled, previous;
  sigemptyset(&handled);
  for (int s : kHandledSignals) sigaddset(&handled, s);
  sigprocmask(SIG_BLOCK, &handled, &previous);
  change();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void TakeMode(int fd, const termios& found) {
  Blocked([&] {
    g_found_mode = found;
    g_mode_fd = fd;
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

void Install() {
  if (g_installed) return;
  g_installed = true;
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    int s = kHandledSignals[i];
    sigaction(s, nullptr, &g_previous[i]);
    // An ignored signal (nohup, a background job without job control)
    // stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN && s != SIGCONT) continue;
    bool ending = std::find(std::begin(kEndingSignals), std::end(kEndingSignals), s) !=
                  std::end(kEndingSignals);
    bool stop =
        std::find(std::begin(kStopSignals), std::end(kStopSignals), s) != std::end(kStopSignals);
    Install(s, ending ? OnEndingSignal : stop ? OnStop : s == SIGCONT ? OnContinue : OnResize);
  }
}

void Uninstall() {
  if (!g_installed) return;
  g_installed = false;
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    sigaction(kHandledSignals[i], &g_previous[i], nullptr);
  }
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
