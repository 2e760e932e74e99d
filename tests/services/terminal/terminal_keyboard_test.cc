// SPDX-License-Identifier: MIT
#include "services/terminal/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "services/keys.h"
#include "services/terminal/terminal_guard.h"
#include "tests/services/terminal/long_sequences.h"

namespace morvenix {
namespace {

// A pseudo-terminal: the test types into the master, the keyboard reads the
// slave.
class Pty {
 public:
  // Sets the slave up for reading key by key. Without ICANON bytes can be read before a line end,
  // and without ICRNL a typed "\r" is not turned into "\n" on its way to the keyboard.
  Pty() {
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios mode{};
    tcgetattr(slave_, &mode);
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    // A read returns as soon as one byte is there, with no timer of the terminal's own.
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    tcsetattr(slave_, TCSANOW, &mode);
  }
  ~Pty() {
    // HangUp leaves -1 here, so a master already closed is not closed a second time.
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Bytes still waiting on the slave, unread.
  int Waiting() const {
    // FIONREAD counts the queued bytes without taking them, so a test can see what the keyboard
    // has left unread.
    int count = 0;
    ioctl(slave_, FIONREAD, &count);
    return count;
  }
  void HangUp() {
    close(master_);
    master_ = -1;
  }
  int slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// Polls `condition` for up to ten seconds.
template <typename Condition>
bool WaitFor(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    // The time is looked at only after the condition has failed, so a condition that already holds
    // succeeds without sleeping.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Whether `keyboard` gives `keys` in order and then nothing.
::testing::AssertionResult Gives(TerminalKeyboard& keyboard, std::initializer_list<int> keys) {
  for (int expected : keys) {
    // Blocks until there is a key or the input ends, so the poll after it can be compared at once.
    if (!keyboard.WaitForKey())
      return ::testing::AssertionFailure() << "input ended before " << expected;
    int key = keyboard.PollKey();
    if (key != expected)
      return ::testing::AssertionFailure() << "got " << key << " for " << expected;
  }
  // PollKey answers 0 when there is no key, so anything else here is one key too many.
  if (int extra = keyboard.PollKey(); extra != 0)
    return ::testing::AssertionFailure() << "then " << extra;
  return ::testing::AssertionSuccess();
}

TEST(TerminalKeyboardTest, PollGivesNothingUntilAKeyComes) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  EXPECT_EQ(keyboard.PollKey(), 0);
  pty.Type("\x1bOP");
  EXPECT_TRUE(Gives(keyboard, {keys::kF1}));
  EXPECT_FALSE(keyboard.ended());
}

TEST(TerminalKeyboardTest, KeysInARow) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  // "\x1b[[E" is F5, whose code is kF1 - 4 because the function keys count downwards. The two
  // UTF-8 bytes of é become the one code 0x82, and "\x1b[1;5A" gives no key at all.
  pty.Type("a\x1b[A\x1b[[E\u00e9\x1b[1;5A\r\x7f");
  EXPECT_TRUE(
      Gives(keyboard, {'a', keys::kUp, keys::kF1 - 4, 0x82, keys::kEnter, keys::kBackspace}));
}

// An escape byte may be the start of a longer sequence, so it becomes the Escape key only after a
// pause with nothing behind it. The check on the time keeps it from being given out too soon.
TEST(TerminalKeyboardTest, LoneEscapeAfterThePause) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  pty.Type("\x1b");
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Gives(keyboard, {keys::kEscape}));
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(TerminalKeyboard::kSequencePauseMs - 2));
}

TEST(TerminalKeyboardTest, TakesOnlyTheKeyAskedForFromATerminal) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  // Five bytes of F5, then two plain keys. The two bytes still waiting at the end show that the
  // keyboard read no further than the "~".
  pty.Type("\x1b[15~xy");
  ASSERT_TRUE(keyboard.WaitForKey());
  EXPECT_EQ(keyboard.PollKey(), keys::kF1 - 4);
  // The rest stays with the terminal, for whoever reads next.
  EXPECT_EQ(pty.Waiting(), 2);
}

TEST(TerminalKeyboardTest, CursorReportAmongKeys) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  pty.Type("x\x1b[12;40R\x1bOQ");
  // The wait has to read past "x" to reach the report. That key is kept and given out first
  // afterwards, and the report itself, row before column, does not turn into keys.
  EXPECT_EQ(keyboard.AwaitCursorReport(1000), std::make_optional(CellPosition{12, 40}));
  EXPECT_TRUE(Gives(keyboard, {'x', keys::kF1 - 1}));
}

TEST(TerminalKeyboardTest, CursorReportThatNeverComes) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  pty.Type("k");
  auto start = std::chrono::steady_clock::now();
  // The "k" is read during the wait but does not end it; the full time passes, and the key is kept
  // for the next poll.
  EXPECT_EQ(keyboard.AwaitCursorReport(100), std::nullopt);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  // A late answer is no key.
  pty.Type("\x1b[3;4R");
  EXPECT_TRUE(Gives(keyboard, {'k'}));
}

TEST(TerminalKeyboardTest, HangUpEndsTheInput) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  pty.Type("q");
  // Moves "q" from the terminal into the keyboard; without this the hang-up could throw it away.
  ASSERT_TRUE(keyboard.WaitForKey());
  // A hang-up flushes what the terminal still held; the key already taken stays.
  pty.HangUp();
  EXPECT_EQ(keyboard.PollKey(), 'q');
  EXPECT_FALSE(keyboard.WaitForKey());
  EXPECT_TRUE(keyboard.ended());
}

TEST(TerminalKeyboardTest, KeyWaitingReadsNothing) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  EXPECT_FALSE(keyboard.KeyWaiting());
  pty.Type("ab");
  // Waits until both bytes have reached the slave, so that the checks below do not depend on
  // timing.
  ASSERT_TRUE(WaitFor([&] { return pty.Waiting() == 2; }));
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(pty.Waiting(), 2) << "looking took no byte";
  EXPECT_EQ(keyboard.PollKey(), 'a');
  // A key read but not yet taken counts as well.
  pty.Type("\x1b[");
  ASSERT_TRUE(WaitFor([&] { return pty.Waiting() == 3; }));
  EXPECT_EQ(keyboard.PollKey(), 'b');
  // Only "\x1b[" is left, the start of a sequence. It has been read but makes no key yet, and
  // KeyWaiting must still report it.
  EXPECT_EQ(keyboard.PollKey(), 0);
  EXPECT_TRUE(keyboard.KeyWaiting());
}

TEST(TerminalKeyboardTest, CursorReportsNobodyAwaitsAreDropped) {
  // Answers that came too late, in the middle of keys, whole or in parts.
  struct Case {
    const char* name;
    std::vector<std::string> parts;
    std::vector<int> keys;
  } cases[] = {
      {"between keys", {"a\x1b[12;40Rb"}, {'a', 'b'}},
      {"first", {"\x1b[1;1R\x1b[Dz"}, {keys::kLeft, 'z'}},
      {"in parts", {"q\x1b[2", ";1", "Rr"}, {'q', 'r'}},
      {"wide numbers", {"\x1b[999;99999R!"}, {'!'}},
  };
  for (const Case& c : cases) {
    Pty pty;
    TerminalKeyboard keyboard(pty.slave(), true, true);
    std::vector<int> keys;
    // Polls until empty after each part, so a report split into "\x1b[2", ";1" and "Rr" must be
    // held from poll to poll. When the "R" comes the report is dropped, and "r" is a key again.
    for (const std::string& part : c.parts) {
      pty.Type(part);
      ASSERT_TRUE(WaitFor([&] { return pty.Waiting() >= static_cast<int>(part.size()); }));
      while (int key = keyboard.PollKey()) keys.push_back(key);
    }
    // Ends the input, so the loop below collects what is left and then stops instead of blocking.
    pty.HangUp();
    while (keyboard.WaitForKey()) keys.push_back(keyboard.PollKey());
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(TerminalKeyboardTest, CursorReportTimeLimitSuitsASlowLink) {
  EXPECT_GE(TerminalKeyboard::kCursorReportTimeoutMs, 800);
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  // An answer 300 ms late, as behind a slow remote link, is still taken.
  std::thread answer([&] {
    // Answers from a second thread because AwaitCursorReport blocks this one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pty.Type("\x1b[7;3R");
  });
  // Called without a time, so that the default limit is the one tested.
  EXPECT_EQ(keyboard.AwaitCursorReport(), std::make_optional(CellPosition{7, 3}));
  // The thread uses the pseudo-terminal by reference, so it must finish before the test leaves
  // this scope.
  answer.join();
  EXPECT_EQ(keyboard.PollKey(), 0);
}

// Input that is not a terminal: the test writes into a pipe, and the keyboard is built on its read
// end with false as the second argument. End closes the write end, without which a reader would
// wait for more instead of seeing the end.
class PipeKeyboardTest : public ::testing::Test {
 protected:
  void Feed(std::string_view bytes) {
    ASSERT_EQ(write(pipe_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void End() {
    close(pipe_[1]);
    // Marks the write end as closed, so TearDown does not close the same number again.
    pipe_[1] = -1;
  }
  void SetUp() override { ASSERT_EQ(pipe(pipe_), 0); }
  void TearDown() override {
    close(pipe_[0]);
    if (pipe_[1] >= 0) close(pipe_[1]);
  }
  int pipe_[2] = {-1, -1};
};

TEST_F(PipeKeyboardTest, BytesAreKeysUntilTheEnd) {
  TerminalKeyboard keyboard(pipe_[0], false, true);
  // The last escape byte has nothing behind it but the end of the input, so it comes out as the
  // Escape key.
  Feed("y\x1bOP\x1b");
  End();
  EXPECT_TRUE(Gives(keyboard, {'y', keys::kF1, keys::kEscape}));
  EXPECT_FALSE(keyboard.WaitForKey());
}

TEST_F(PipeKeyboardTest, LinesEndAtLineFeed) {
  TerminalKeyboard keyboard(pipe_[0], false, true);
  // A carriage return is dropped only right before a line feed, so the one inside "second\rpart"
  // stays. Of the 200 z's 127 are kept, and the rest of that line is thrown away, not given as the
  // next line.
  Feed("first\r\nsecond\rpart\n" + std::string(200, 'z') + "\r\n\r\nlast");
  End();
  struct Expected {
    std::string bytes;
    // Tells an empty line from the end of the input: both give no bytes, but only the line sets
    // this. "last" has no line feed behind it and leaves it false too.
    bool ended_by_line_end;
  } lines[] = {
      {"first", true}, {"second\rpart", true}, {std::string(127, 'z'), true},
      {"", true},      {"last", false},        {"", false},
  };
  for (const Expected& expected : lines) {
    TerminalKeyboard::Line line = keyboard.ReadRawLine(127);
    EXPECT_EQ(line.bytes, expected.bytes);
    EXPECT_EQ(line.ended_by_line_end, expected.ended_by_line_end) << expected.bytes;
  }
  EXPECT_TRUE(keyboard.ended());
}

TEST_F(PipeKeyboardTest, CarriageReturnJustPastTheCutIsDropped) {
  TerminalKeyboard keyboard(pipe_[0], false, true);
  // The limit of five falls just before "\r\n". Both bytes must go with the first line, or the
  // second read would not give "b".
  Feed(std::string(5, 'a') + "\r\nb\n");
  End();
  EXPECT_EQ(keyboard.ReadRawLine(5).bytes, "aaaaa");
  EXPECT_EQ(keyboard.ReadRawLine(5).bytes, "b");
}

TEST(TerminalKeyboardTest, DropsOverlongSequencesWholeFromATerminal) {
  for (const tests::LongSequence& c : tests::LongSequences()) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string typed = "a" + c.sequence + "b";
    ASSERT_EQ(write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // Bytes already in the pipe can still be read after this; closing it lets the loop below end
    // once they run out.
    close(fds[1]);
    // As from a terminal: one byte per read.
    TerminalKeyboard keyboard(fds[0], true, true);
    std::vector<int> keys;
    while (keyboard.WaitForKey()) keys.push_back(keyboard.PollKey());
    EXPECT_EQ(keys, tests::KeysAround(c)) << c.name;
    close(fds[0]);
  }
}

}  // namespace
}  // namespace morvenix

namespace morvenix {
namespace {

// A wait for a key also ends at a resize, or at a continue after a stop, so
// that the caller can draw again; one that comes while the wait sleeps wakes
// it, and the change is left for the caller to take.
TEST(TerminalKeyboardTest, AWaitEndsAtAResizeOrAContinue) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  // By default SIGWINCH is ignored and would not end a wait, so the guard must be in place before
  // the signals are sent.
  terminal_guard::Install();
  // Takes any change noted earlier, which would otherwise end the first wait before its signal
  // came.
  while (terminal_guard::TakeResize() || terminal_guard::TakeContinue()) {
  }
  for (int signal_number : {SIGWINCH, SIGCONT}) {
    SCOPED_TRACE(signal_number);
    pthread_t waiting = pthread_self();
    std::thread signaller([&] {
      // Gives the main thread time to fall asleep in the wait. A signal that came sooner would not
      // be lost, since a change stays until it is taken.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // Aims the signal at the thread that waits; one sent to the whole process could be delivered
      // to this thread and leave the wait asleep.
      pthread_kill(waiting, signal_number);
    });
    EXPECT_EQ(keyboard.WaitForKeyOrChange(), TerminalKeyboard::Wait::kChanged);
    signaller.join();
    EXPECT_EQ(keyboard.WaitForKeyOrChange(), TerminalKeyboard::Wait::kChanged)
        << "still there until taken";
    bool taken =
        signal_number == SIGWINCH ? terminal_guard::TakeResize() : terminal_guard::TakeContinue();
    EXPECT_TRUE(taken);
  }
  // With both changes taken, the wait answers for keys again, and after the hang-up for the end of
  // the input.
  pty.Type("k");
  EXPECT_EQ(keyboard.WaitForKeyOrChange(), TerminalKeyboard::Wait::kKey);
  EXPECT_EQ(keyboard.PollKey(), 'k');
  pty.HangUp();
  EXPECT_EQ(keyboard.WaitForKeyOrChange(), TerminalKeyboard::Wait::kEnded);
  terminal_guard::Uninstall();
}

}  // namespace
}  // namespace morvenix
