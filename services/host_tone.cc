#include "services/host_tone.h"

#include <time.h>

namespace morvenix {
namespace {

// No device: tunes keep their length and make no sound.
class SilentTone : public ToneOutput {
 public:
  void StartTone(int) override {}
  void StopTone() override {}
  void WaitUnits(int units) override {
    if (units <= 0) return;
    double seconds = units * kToneUnitSeconds;
    timespec t{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<long>(seconds)) * 1e9)};
    while (nanosleep(&t, &t) != 0) {
    }
  }
};

}  // namespace

std::unique_ptr<ToneOutput> NewHostToneOutput() { return std::make_unique<SilentTone>(); }

}  // namespace morvenix
