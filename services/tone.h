// The tone output under the tune player: one generator that is silent or
// sounds at one frequency, and a wait counted in PC timer units.
#ifndef MORVENIX_SERVICES_TONE_H_
#define MORVENIX_SERVICES_TONE_H_

#include <vector>

namespace morvenix {

// One unit is 1/54 of the PC clock tick of 65536/1193182 s, about 1.0171 ms.
inline constexpr double kToneUnitSeconds = 65536.0 / 1193182.0 / 54.0;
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

// Keeps what was asked of the generator, in order, and never waits.
class ToneRecorder : public ToneOutput {
 public:
  struct Event {
    enum Kind { kStart, kStop, kWait } kind;
    int value;  // hertz for kStart, units for kWait
    bool operator==(const Event&) const = default;
  };

  void StartTone(int hertz) override {
    if (hertz >= kLowestTone) events_.push_back({Event::kStart, hertz});
  }
  void StopTone() override { events_.push_back({Event::kStop, 0}); }
  void WaitUnits(int units) override { events_.push_back({Event::kWait, units}); }

  const std::vector<Event>& events() const { return events_; }

 private:
  std::vector<Event> events_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TONE_H_
