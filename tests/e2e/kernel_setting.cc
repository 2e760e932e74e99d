// SPDX-License-Identifier: MIT
#include "tests/e2e/kernel_setting.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace morvenix::tests {
namespace {

// The values to put back live outside the stack, for the exit and signal
// handlers, which restore them with async-signal-safe calls only.
struct Saved {
  char path[128];
  char value[32];
  // Set after path and value are filled and cleared after the write back, so a signal midway
  // through PutBack writes the same value again.
  volatile sig_atomic_t held;
};
Saved g_saved[8];

constexpr int kDeadlySignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                  SIGABRT, SIGSEGV, SIGBUS, SIGFPE};

void PutBack(Saved& saved) {
  // A second call does nothing: the destructor, the exit handler and a signal may each get here.
  if (!saved.held) return;
  int fd = open(saved.path, O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    (void)!write(fd, saved.value, strlen(saved.value));
    close(fd);
  }
  saved.held = 0;
}

void PutAllBack() {
  for (Saved& saved : g_saved) PutBack(saved);
}

void OnDeadlySignal(int signal_number) {
  PutAllBack();
  // The signal is blocked while its handler runs, so the raised one arrives on return and ends the
  // process by its default action.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Test programs run side by side: one that saved another's value would put
// that back for good. Settings are changed by one process at a time.
int g_lock = -1;
// Counts the settings held in this process: of two, the first made takes the lock and the last one
// gone releases it.
int g_lock_users = 0;

void Lock() {
  if (g_lock_users++ > 0) return;
  g_lock = open("/run/lock/morvenix-kernel-settings", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (g_lock < 0)
    g_lock = open("/tmp/.morvenix-kernel-settings", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (g_lock >= 0) {
    while (flock(g_lock, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

void Unlock() {
  if (--g_lock_users > 0) return;
  if (g_lock >= 0) close(g_lock);
  g_lock = -1;
}

void InstallOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(PutAllBack);
  for (int s : kDeadlySignals) {
    struct sigaction previous {};
    sigaction(s, nullptr, &previous);
    // What the test program's starter ignores stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnDeadlySignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(s, &action, nullptr);
  }
}

}  // namespace

KernelSetting::KernelSetting(const std::string& name, const std::string& value) {
  std::string path = "/proc/sys/" + name;
  // "fs.protected_symlinks" becomes "/proc/sys/fs/protected_symlinks".
  for (char& c : path) {
    if (c == '.') c = '/';
  }
  if (geteuid() != 0) {
    refusal_ = name + " can be set by root only";
    return;
  }
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    refusal_ = name + " cannot be set here: " + strerror(errno);
    return;
  }
  // Every refusal from here on must unlock; the ones above have not locked yet.
  Lock();
  // One byte fewer than the buffer is read, so the zero that strlen in PutBack needs stays at the
  // end.
  char old[32] = {};
  ssize_t n = read(fd, old, sizeof old - 1);
  // Stops at the first free slot, or at 8 when all are held.
  for (slot_ = 0; slot_ < static_cast<int>(std::size(g_saved)) && g_saved[slot_].held; ++slot_) {
  }
  if (n <= 0 || path.size() >= sizeof g_saved[0].path ||
      slot_ == static_cast<int>(std::size(g_saved))) {
    close(fd);
    slot_ = -1;
    refusal_ = name + " cannot be read back";
    Unlock();
    return;
  }
  InstallOnce();
  Saved& saved = g_saved[slot_];
  std::memcpy(saved.path, path.c_str(), path.size() + 1);
  std::memcpy(saved.value, old, sizeof saved.value);
  // Marked before the write, so a signal between the two still restores the old value.
  saved.held = 1;
  if (pwrite(fd, value.data(), value.size(), 0) != static_cast<ssize_t>(value.size())) {
    refusal_ = name + " cannot be set here: " + strerror(errno);
    PutBack(saved);
    // Keeps the destructor from unlocking a second time.
    slot_ = -1;
    Unlock();
  }
  close(fd);
}

KernelSetting::~KernelSetting() {
  if (slot_ < 0) return;
  // Restored under the lock, so the next process to take it does not save this test's value.
  PutBack(g_saved[slot_]);
  Unlock();
}

}  // namespace morvenix::tests
