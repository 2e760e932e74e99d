// SPDX-License-Identifier: MIT
#include "services/sound/device_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include "services/sound/bell.h"
#include "services/sound/device_tone_output.h"
#include "services/sound/system_sound.h"

namespace morvenix {
namespace {

// The question waits for the first tone, so that a run that sounds none
// (most of vor's) pays nothing for it.
class AudienceToneOutput : public ToneOutput {
 public:
  AudienceToneOutput(std::function<bool()> audience, SoundDeviceOpener open)
      : audience_(std::move(audience)), open_(std::move(open)) {}

  void StartTone(int hertz) override {
    if (ToneOutput* out = Output()) out->StartTone(hertz);
  }
  void StopTone() override {
    if (ToneOutput* out = Output()) out->StopTone();
  }
  void WaitUnits(int units) override {
    if (ToneOutput* out = Output()) out->WaitUnits(units);
  }

 private:
  // Null when nobody is there to hear.
  ToneOutput* Output() {
    // A set audience_ also marks the question as still open, so clearing it after the call makes
    // later calls skip straight to output_, which stays null for good after a no.
    if (audience_) {
      // This opens no device yet: DeviceToneOutput keeps the opener until its first audible tone,
      // so a wait or stop that comes first settles only the audience.
      if (audience_()) output_ = std::make_unique<DeviceToneOutput>(std::move(open_));
      audience_ = nullptr;
    }
    return output_.get();
  }

  std::function<bool()> audience_;  // emptied once asked
  SoundDeviceOpener open_;
  std::unique_ptr<ToneOutput> output_;
};

}  // namespace

bool HostHasTerminal() {
  // This open succeeds only with a controlling terminal, even when the standard streams are
  // redirected. O_NOCTTY keeps the probe from acquiring one.
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  return isatty(STDOUT_FILENO) == 1 || isatty(STDIN_FILENO) == 1;
}

std::unique_ptr<ToneOutput> NewAudienceToneOutput(std::function<bool()> audience,
                                                  SoundDeviceOpener open) {
  return std::make_unique<AudienceToneOutput>(std::move(audience), std::move(open));
}

std::unique_ptr<ToneOutput> NewHostToneOutput() {
  return NewAudienceToneOutput(HostHasTerminal, []() -> std::unique_ptr<SoundDevice> {
    if (std::unique_ptr<SoundDevice> own = OpenSystemSoundDevice()) return own;
    return OpenTerminalBell();
  });
}

}  // namespace morvenix
