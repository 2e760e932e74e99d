#include "services/sound/device_choice.h"

#include "services/sound/alsa.h"
#include "services/sound/bell.h"
#include "services/sound/device_tone_output.h"
#include "services/sound/speaker.h"

namespace morvenix {

std::unique_ptr<ToneOutput> NewHostToneOutput() {
  return std::make_unique<DeviceToneOutput>([]() -> std::unique_ptr<SoundDevice> {
    if (std::unique_ptr<SoundDevice> speaker = OpenConsoleSpeaker()) return speaker;
    if (std::unique_ptr<SoundDevice> card = OpenAlsaDevice()) return card;
    return OpenTerminalBell();
  });
}

}  // namespace morvenix
