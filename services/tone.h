// SPDX-License-Identifier: MIT
// The tone output under the tune player: one generator that is silent or
// sounds at one frequency, and a wait counted in PC timer units.
#ifndef MORVENIX_SERVICES_TONE_H_
#define MORVENIX_SERVICES_TONE_H_

#include <memory>

namespace morvenix {

// The PC's timer chip counts at 14.31818 MHz / 12. Its clock tick (65536
// counts, about 54.925 ms) is the time base of the tunes, so the unit of a
// wait is taken from this exact rate.
inline constexpr double kPcTimerHertz = 1193182.0;
// The same clock as the Linux console's speaker ioctls take it: the kernel
// divides 1193180 by the divisor it is given (console_ioctl(2)), so a divisor
// for a frequency is worked out from this figure to sound that frequency.
inline constexpr int kSpeakerTimerHertz = 1193180;

// One unit is 1/54 of the PC clock tick, about 1.0171 ms.
inline constexpr double kToneUnitSeconds = 65536.0 / kPcTimerHertz / 54.0;
// Frequencies below this are not sounded.
inline constexpr int kLowestTone = 37;

class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  // Sounds at `hertz` from now on, replacing any tone; below 37 Hz nothing
  // changes.
  virtual void StartTone(int hertz) = 0;
  virtual void StopTone() = 0;
  // Returns after `units` units; a tone goes on sounding meanwhile.
  virtual void WaitUnits(int units) = 0;
};

// A tone output that sounds nothing and waits not at all, for a program
// that sounds no tone.
std::unique_ptr<ToneOutput> NewSilentToneOutput();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TONE_H_
