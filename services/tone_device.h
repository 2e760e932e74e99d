// Tone output over a host sound device. DeviceTone keeps the time and the
// rules every device shares (frequencies below 37 Hz are not sounded, waits
// last their length whatever the device); a ToneDevice only makes the sound.
#ifndef MORVENIX_SERVICES_TONE_DEVICE_H_
#define MORVENIX_SERVICES_TONE_DEVICE_H_

#include <functional>
#include <memory>

#include "services/tone.h"
#include "services/tone_clock.h"

namespace morvenix {

// One way of making tones on the host: the console speaker, a sound card, the
// terminal bell. Failures of the device are its own affair and stay silent.
class ToneDevice {
 public:
  virtual ~ToneDevice() = default;
  // Sounds at `hertz` (37 or more) from now on, replacing any tone.
  virtual void Start(int hertz) = 0;
  virtual void Stop() = 0;
  // Called as a wait of `units` begins, before its time is slept: a device
  // that must be fed its sound writes it here, giving up at `deadline`.
  virtual void Feed(int units, ToneClock::Time deadline) = 0;
};

// Opens a device; null when the host has none of that kind.
using ToneDeviceOpener = std::function<std::unique_ptr<ToneDevice>()>;

// A ToneOutput that opens its device when the first tone is started, so that
// a program that never sounds one never touches a device; a null device makes
// every tone silent. Waits take their time either way.
class DeviceTone : public ToneOutput {
 public:
  explicit DeviceTone(ToneDeviceOpener open) : open_(std::move(open)) {}

  void StartTone(int hertz) override;
  void StopTone() override;
  void WaitUnits(int units) override;

 private:
  ToneDeviceOpener open_;  // emptied once called
  std::unique_ptr<ToneDevice> device_;
  ToneClock clock_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TONE_DEVICE_H_
