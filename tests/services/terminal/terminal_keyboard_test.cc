#include "services/terminal/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "services/keys.h"
#include "tests/services/terminal/long_sequences.h"

namespace morvenix {
namespace {

// A pseudo-terminal: the test types into the master, the keyboard reads the
// slave.
class Pty {
 public:
  explicit Pty(bool canonical = false) {
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios mode{};
    tcgetattr(slave_, &mode);
    if (!canonical) {
      mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
      mode.c_cc[VMIN] = 1;
      mode.c_cc[VTIME] = 0;
    } else {
      mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    }
    tcsetattr(slave_, TCSANOW, &mode);
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Bytes still waiting on the slave, unread.
  int Waiting() const {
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

// Whether `keyboard` gives `keys` in order and then nothing.
::testing::AssertionResult Gives(TerminalKeyboard& keyboard, std::initializer_list<int> keys) {
  for (int expected : keys) {
    if (!keyboard.WaitForKey())
      return ::testing::AssertionFailure() << "input ended before " << expected;
    int key = keyboard.PollKey();
    if (key != expected)
      return ::testing::AssertionFailure() << "got " << key << " for " << expected;
  }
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
  pty.Type("a\x1b[A\x1b[[E\u00e9\x1b[1;5A\r\x7f");
  EXPECT_TRUE(
      Gives(keyboard, {'a', keys::kUp, keys::kF1 - 4, 0x82, keys::kEnter, keys::kBackspace}));
}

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
  EXPECT_EQ(keyboard.AwaitCursorReport(1000), std::make_optional(CellPosition{12, 40}));
  EXPECT_TRUE(Gives(keyboard, {'x', keys::kF1 - 1}));
}

TEST(TerminalKeyboardTest, CursorReportThatNeverComes) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  pty.Type("k");
  auto start = std::chrono::steady_clock::now();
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
  ASSERT_TRUE(keyboard.WaitForKey());
  // A hang-up flushes what the terminal still held; the key already taken stays.
  pty.HangUp();
  EXPECT_EQ(keyboard.PollKey(), 'q');
  EXPECT_FALSE(keyboard.WaitForKey());
  EXPECT_TRUE(keyboard.ended());
}

TEST(TerminalKeyboardTest, TypedAheadUpToEnter) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave(), true, true);
  pty.Type("ab\x7f\x1b[Dc\u00fc\rnext");
  TerminalKeyboard::Line line = keyboard.TakeTypedAhead();
  EXPECT_EQ(line.bytes, "ac\x81");
  EXPECT_TRUE(line.ended_by_line_end);
  EXPECT_TRUE(Gives(keyboard, {'n', 'e', 'x', 't'}));

  pty.Type("par");
  line = keyboard.TakeTypedAhead();
  EXPECT_EQ(line.bytes, "par");
  EXPECT_FALSE(line.ended_by_line_end);
}

TEST(TerminalKeyboardTest, CanonicalLinesAreCutAndTheRestThrownAway) {
  Pty pty(true);
  TerminalKeyboard keyboard(pty.slave(), true, true);
  pty.Type("hello\n" + std::string(300, 'x') + "\nafter\n");
  TerminalKeyboard::Line line = keyboard.ReadCanonicalLine(127);
  EXPECT_EQ(line.bytes, "hello");
  EXPECT_TRUE(line.ended_by_line_end);
  line = keyboard.ReadCanonicalLine(127);
  EXPECT_EQ(line.bytes, std::string(127, 'x'));
  EXPECT_TRUE(line.ended_by_line_end);
  EXPECT_EQ(keyboard.ReadCanonicalLine(127).bytes, "after");
}

TEST(TerminalKeyboardTest, CanonicalLineEndedByEndOfFile) {
  Pty pty(true);
  TerminalKeyboard keyboard(pty.slave(), true, true);
  pty.Type("half\x04");
  TerminalKeyboard::Line line = keyboard.ReadCanonicalLine(127);
  EXPECT_EQ(line.bytes, "half");
  EXPECT_FALSE(line.ended_by_line_end);
  pty.Type("\x04");
  EXPECT_EQ(keyboard.ReadCanonicalLine(127).bytes, "");
  EXPECT_FALSE(keyboard.ended()) << "an end of file typed is no hang-up";
}

class PipeKeyboardTest : public ::testing::Test {
 protected:
  void Feed(std::string_view bytes) {
    ASSERT_EQ(write(pipe_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void End() {
    close(pipe_[1]);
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
  Feed("y\x1bOP\x1b");
  End();
  EXPECT_TRUE(Gives(keyboard, {'y', keys::kF1, keys::kEscape}));
  EXPECT_FALSE(keyboard.WaitForKey());
}

TEST_F(PipeKeyboardTest, LinesEndAtLineFeed) {
  TerminalKeyboard keyboard(pipe_[0], false, true);
  Feed("first\r\nsecond\rpart\n" + std::string(200, 'z') + "\r\n\r\nlast");
  End();
  struct Expected {
    std::string bytes;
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
  Feed(std::string(5, 'a') + "\r\nb\n");
  End();
  EXPECT_EQ(keyboard.ReadRawLine(5).bytes, "aaaaa");
  EXPECT_EQ(keyboard.ReadRawLine(5).bytes, "b");
}

TEST(TerminalKeyboardTest, DropsOverlongSequencesWholeFromATerminal) {
  for (const testing::LongSequence& c : testing::LongSequences()) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string typed = "a" + c.sequence + "b";
    ASSERT_EQ(write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    close(fds[1]);
    // As from a terminal: one byte per read.
    TerminalKeyboard keyboard(fds[0], true, true);
    std::vector<int> keys;
    while (keyboard.WaitForKey()) keys.push_back(keyboard.PollKey());
    EXPECT_EQ(keys, testing::KeysAround(c)) << c.name;
    close(fds[0]);
  }
}

}  // namespace
}  // namespace morvenix
