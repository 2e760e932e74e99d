// SPDX-License-Identifier: MIT
// Tones on Windows: Beep, at the frequency and for the length asked, one
// after another. With no console, no tone is made and the waits take no
// time, as on Linux with no terminal.
#ifndef MORVENIX_SERVICES_WINDOWS_BEEP_TONE_H_
#define MORVENIX_SERVICES_WINDOWS_BEEP_TONE_H_

#include <memory>

#include "services/tone.h"
#include "services/windows/sound_only.h"

namespace morvenix {

// What makes the sound: Beep on the host; tests record the calls instead.
struct BeepCalls {
  virtual ~BeepCalls() = default;
  virtual void Beep(int hertz, int milliseconds) = 0;
  virtual void Sleep(int milliseconds) = 0;
};

// Tones through `calls`, or none at all when `heard` is false.
std::unique_ptr<ToneOutput> NewBeepToneOutput(BeepCalls& calls, bool heard);

// Tones through the system's Beep, heard when the process has a console.
std::unique_ptr<ToneOutput> NewHostBeepToneOutput();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_BEEP_TONE_H_
