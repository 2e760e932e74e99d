// SPDX-License-Identifier: MIT
// The owner of the ending and stop signals, in child processes: the slots run
// in their fixed order whatever the order of registration, the process then
// ends as the signal would, an ignored signal stays ignored, and a stop runs
// the steps around it.
#include "services/posix/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace morvenix {
namespace {

using ending_signals::Slot;
using ending_signals::Steps;

// Each step writes its letter into the pipe the test reads.
int g_trace = -1;
template <char kLetter>
void Trace() {
  char letter = kLetter;
  if (write(g_trace, &letter, 1) != 1) _exit(90);
}

// The signals as a process usually starts with them: the test's own may be
// ignored (a run under nohup, or with `trap '' INT QUIT`).
void DefaultDispositions() {
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) {
    signal(s, SIG_DFL);
  }
}

// Runs `child` in a process of its own and gives its wait status, and what
// its steps traced.
struct Child {
  int status = 0;
  std::string trace;
};
template <typename Body>
Child RunChild(Body body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    g_trace = fds[1];
    // SIGQUIT leaves no core file behind.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    DefaultDispositions();
    body();
    _exit(0);
  }
  close(fds[1]);
  Child child;
  char buffer[64];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) child.trace.append(buffer, n);
  close(fds[0]);
  waitpid(pid, &child.status, 0);
  return child;
}

// Registered terminal first, the unfinished file still goes first.
void RegisterBoth() {
  ending_signals::Register(Slot::kTerminal, Steps{.before_end = Trace<'T'>});
  ending_signals::Register(Slot::kUnfinishedFile, Steps{.before_end = Trace<'F'>});
}

// The sets that the other layers block and mask with: the ending signals are
// those that end the process, the owned ones add the stops and SIGCONT, and
// neither takes a signal that is not this module's.
TEST(EndingSignalsTest, SetsHoldTheEndingAndTheOwnedSignals) {
  struct Case {
    const char* name;
    int signal_number;
    bool ending;
    bool owned;
  } cases[] = {
      {"SIGINT", SIGINT, true, true},       {"SIGTERM", SIGTERM, true, true},
      {"SIGHUP", SIGHUP, true, true},       {"SIGQUIT", SIGQUIT, true, true},
      {"SIGTSTP", SIGTSTP, false, true},    {"SIGTTIN", SIGTTIN, false, true},
      {"SIGTTOU", SIGTTOU, false, true},    {"SIGCONT", SIGCONT, false, true},
      {"SIGWINCH", SIGWINCH, false, false}, {"SIGPIPE", SIGPIPE, false, false},
      {"SIGKILL", SIGKILL, false, false},   {"SIGUSR1", SIGUSR1, false, false},
  };
  const sigset_t ending = ending_signals::EndingSet();
  const sigset_t owned = ending_signals::OwnedSet();
  for (const Case& c : cases) {
    EXPECT_EQ(sigismember(&ending, c.signal_number) == 1, c.ending) << c.name;
    EXPECT_EQ(sigismember(&owned, c.signal_number) == 1, c.owned) << c.name;
  }
}

TEST(EndingSignalsTest, SlotsRunInTheirOrderThenTheSignalEndsTheProcess) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    Child child = RunChild([&] {
      RegisterBoth();
      raise(signal_number);
      _exit(1);
    });
    EXPECT_EQ(child.trace, "FT") << signal_number;
    EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == signal_number)
        << signal_number << ": status " << child.status;
  }
}

// A signal held off waits until the hold ends, then acts as ever; the mask
// from before is back.
TEST(EndingSignalsTest, HeldSignalActsOnceTheHoldEnds) {
  Child child = RunChild([] {
    RegisterBoth();
    {
      ending_signals::SignalsHeld held(ending_signals::EndingSet());
      raise(SIGTERM);
      Trace<'|'>();
    }
    _exit(1);
  });
  EXPECT_EQ(child.trace, "|FT");
  EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGTERM)
      << "status " << child.status;
}

// An ignored signal (nohup, a job started in the background) ends nothing and
// runs no step; the others are handled as ever.
TEST(EndingSignalsTest, SignalIgnoredAtTheStartStaysIgnored) {
  Child child = RunChild([] {
    signal(SIGINT, SIG_IGN);
    RegisterBoth();
    raise(SIGINT);
    if (write(g_trace, "|", 1) != 1) _exit(90);
    raise(SIGTERM);
    _exit(1);
  });
  EXPECT_EQ(child.trace, "|FT");
  EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGTERM)
      << "status " << child.status;
}

// A handler that was there before still has the last word; once every slot is
// withdrawn it is back in place and the steps no longer run.
TEST(EndingSignalsTest, HandlerFromBeforeRunsLastAndComesBack) {
  struct Case {
    const char* name;
    bool withdraw;
    const char* trace;
  } const cases[] = {
      {"registered", false, "FTH"},
      {"withdrawn", true, "H"},
  };
  for (const Case& c : cases) {
    Child child = RunChild([&] {
      signal(SIGTERM, [](int) {
        Trace<'H'>();
        _exit(42);
      });
      RegisterBoth();
      if (c.withdraw) {
        ending_signals::Withdraw(Slot::kTerminal);
        ending_signals::Withdraw(Slot::kUnfinishedFile);
      }
      raise(SIGTERM);
      _exit(1);
    });
    EXPECT_EQ(child.trace, c.trace) << c.name;
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 42)
        << c.name << ": status " << child.status;
  }
}

// A stop signal runs the steps before the stop, stops the process, and once
// it continues runs the steps for that (from the stop's handler and from
// SIGCONT's); an ending step does not run.
TEST(EndingSignalsTest, StopRunsTheStepsAroundIt) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    g_trace = fds[1];
    // A group of its own, whose parent is outside it: a stop signal to an
    // orphaned group would be dropped.
    setpgid(0, 0);
    DefaultDispositions();
    ending_signals::Register(
        Slot::kTerminal,
        Steps{.before_end = Trace<'E'>, .before_stop = Trace<'S'>, .after_continue = Trace<'C'>});
    raise(SIGTSTP);
    _exit(0);
  }
  close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  EXPECT_TRUE(WIFSTOPPED(status)) << "status " << status;
  kill(pid, SIGCONT);
  std::string trace;
  char buffer[16];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) trace.append(buffer, n);
  close(fds[0]);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(trace, "SCC");
}

}  // namespace
}  // namespace morvenix
