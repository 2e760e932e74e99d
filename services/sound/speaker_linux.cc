// SPDX-License-Identifier: MIT
#include "services/sound/speaker.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <type_traits>

#include "services/posix/file_descriptor.h"
#include "services/tone.h"

namespace morvenix {
namespace {

// How long a started tone may sound before its wait re-arms it.
constexpr int kStartHoldMilliseconds = 250;
// How far past its wait a tone's time limit reaches, to cover the moment
// between the wait's end and the next tone or stop.
constexpr int kHoldMarginMilliseconds = 100;
constexpr int kLongestHoldMilliseconds = 0xFFFF;

class ConsoleSpeaker : public SoundDevice {
 public:
  explicit ConsoleSpeaker(FileDescriptor fd) : fd_(std::move(fd)) {}
  ~ConsoleSpeaker() override { Stop(); }

  void Start(int hertz) override {
    divisor_ = kSpeakerTimerHertz / hertz;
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
static_assert(!std::is_copy_constructible_v<ConsoleSpeaker> &&
              !std::is_copy_assignable_v<ConsoleSpeaker>);

}  // namespace

std::unique_ptr<SoundDevice> OpenConsoleSpeaker(const char* path) {
  FileDescriptor fd(open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return nullptr;
  // Only a virtual console has a keyboard type; a pseudo-terminal has none.
  char keyboard_type = 0;
  if (ioctl(fd.get(), KDGKBTYPE, &keyboard_type) != 0) return nullptr;
  // Silencing the speaker needs the same right as sounding it.
  if (ioctl(fd.get(), KIOCSOUND, 0) != 0) return nullptr;
  return std::make_unique<ConsoleSpeaker>(std::move(fd));
}

}  // namespace morvenix
