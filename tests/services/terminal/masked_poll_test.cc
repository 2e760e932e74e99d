// SPDX-License-Identifier: MIT
#include "services/terminal/masked_poll.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "services/posix/file_descriptor.h"

namespace morvenix {
namespace {

volatile sig_atomic_t g_caught = 0;
void Catch(int) { g_caught = 1; }

class MaskedPollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    read_.Reset(fds[0]);
    write_.Reset(fds[1]);
    sigemptyset(&open_mask_);
  }

  FileDescriptor read_;
  FileDescriptor write_;
  sigset_t open_mask_;
};

TEST_F(MaskedPollTest, ReadyOrTimedOut) {
  EXPECT_EQ(MaskedPoll(read_.get(), 10, open_mask_), 0);
  ASSERT_EQ(write(write_.get(), "k", 1), 1);
  EXPECT_EQ(MaskedPoll(read_.get(), -1, open_mask_), 1);
  write_.Close();
  char byte;
  ASSERT_EQ(read(read_.get(), &byte, 1), 1);
  EXPECT_EQ(MaskedPoll(read_.get(), -1, open_mask_), 1) << "the end is ready too";
}

// A signal held off before the wait must wake it: were the mask swapped
// before the sleep began rather than with it, the signal would be taken in
// between and the wait would sleep out its whole limit.
TEST_F(MaskedPollTest, SignalHeldOffBeforeTheWaitWakesIt) {
  struct sigaction catcher {
  }, previous_action{};
  catcher.sa_handler = Catch;
  sigemptyset(&catcher.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &catcher, &previous_action), 0);
  sigset_t usr1, previous_mask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &usr1, &previous_mask), 0);
  g_caught = 0;
  raise(SIGUSR1);
  EXPECT_EQ(g_caught, 0) << "held off";

  int ready = MaskedPoll(read_.get(), 60'000, open_mask_);
  int error = errno;
  sigset_t after;
  sigprocmask(SIG_SETMASK, nullptr, &after);
  sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  sigaction(SIGUSR1, &previous_action, nullptr);

  EXPECT_EQ(ready, -1);
  EXPECT_EQ(error, EINTR);
  EXPECT_EQ(g_caught, 1);
  EXPECT_EQ(sigismember(&after, SIGUSR1), 1) << "the caller's mask is back";
}

}  // namespace
}  // namespace morvenix
