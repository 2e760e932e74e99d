#include "services/host_tone.h"

#include "services/tone_alsa.h"
#include "services/tone_device.h"
#include "services/tone_terminal.h"

namespace morvenix {

std::unique_ptr<ToneOutput> NewHostToneOutput() {
  // Nothing is opened or loaded until the first tone.
  return std::make_unique<DeviceTone>([]() -> std::unique_ptr<ToneDevice> {
    if (std::unique_ptr<ToneDevice> speaker = OpenConsoleSpeaker()) return speaker;
    if (std::unique_ptr<ToneDevice> card = OpenAlsaTone()) return card;
    return OpenTerminalBell();
  });
}

}  // namespace morvenix
