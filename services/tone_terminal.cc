#include "services/tone_terminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace morvenix {
namespace {

// The PC timer's input clock: the speaker sounds at this rate over its divisor.
constexpr int kTimerHertz = 1193180;
// How long a started tone may sound before its wait re-arms it.
constexpr int kStartHoldMilliseconds = 250;
// How far past its wait a tone's time limit reaches, to cover the moment
// between the wait's end and the next tone or stop.
constexpr int kHoldMarginMilliseconds = 100;
constexpr int kLongestHoldMilliseconds = 0xFFFF;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

int OpenForWriting(const char* path) { return open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC); }

class ConsoleSpeaker : public ToneDevice {
 public:
  explicit ConsoleSpeaker(int fd) : fd_(fd) {}
  ~ConsoleSpeaker() override { Stop(); }

  void Start(int hertz) override {
    divisor_ = kTimerHertz / hertz;
    Sound(kStartHoldMilliseconds);
  }
  void Stop() override {
    divisor_ = 0;
    ioctl(fd_.get(), KIOCSOUND, 0);
  }
  void Feed(int units, ToneClock::Time) override {
    if (divisor_ == 0) return;
    auto milliseconds = static_cast<int>(units * kToneUnitSeconds * 1000) + 1;
    Sound(std::min(milliseconds + kHoldMarginMilliseconds, kLongestHoldMilliseconds));
  }

 private:
  // The kernel silences the speaker by itself after `milliseconds`.
  void Sound(int milliseconds) {
    unsigned long tone =
        static_cast<unsigned long>(milliseconds) << 16 | static_cast<unsigned long>(divisor_);
    ioctl(fd_.get(), KDMKTONE, tone);
  }

  FileDescriptor fd_;
  int divisor_ = 0;
};

class TerminalBell : public ToneDevice {
 public:
  explicit TerminalBell(int fd) : fd_(fd) {}

  void Start(int) override {
    if (stopped_ && !waited_since_stop_) {
      // Nothing can be done about a bell that cannot be written.
      [[maybe_unused]] ssize_t written = write(fd_.get(), "\a", 1);
    }
    stopped_ = false;
  }
  void Stop() override {
    stopped_ = true;
    waited_since_stop_ = false;
  }
  void Feed(int, ToneClock::Time) override { waited_since_stop_ = true; }

 private:
  FileDescriptor fd_;
  // Within a tune a stop is always followed by its silent wait before the
  // next note; a start straight after a stop begins the next tune.
  bool stopped_ = true;
  bool waited_since_stop_ = false;
};

}  // namespace

std::unique_ptr<ToneDevice> OpenConsoleSpeaker(const char* path) {
  FileDescriptor fd(OpenForWriting(path));
  if (fd.get() < 0) return nullptr;
  // Only a virtual console has a keyboard type; a pseudo-terminal has none.
  char keyboard_type = 0;
  if (ioctl(fd.get(), KDGKBTYPE, &keyboard_type) != 0) return nullptr;
  // Silencing the speaker needs the same right as sounding it.
  if (ioctl(fd.get(), KIOCSOUND, 0) != 0) return nullptr;
  return std::make_unique<ConsoleSpeaker>(fd.Release());
}

std::unique_ptr<ToneDevice> OpenTerminalBell(const char* path) {
  int fd = OpenForWriting(path);
  if (fd < 0) return nullptr;
  return std::make_unique<TerminalBell>(fd);
}

}  // namespace morvenix
