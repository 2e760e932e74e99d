// SPDX-License-Identifier: MIT
// A tone output for tests that keeps what was asked of it.
#ifndef MORVENIX_SERVICES_TESTING_TONE_RECORDER_H_
#define MORVENIX_SERVICES_TESTING_TONE_RECORDER_H_

#include <vector>

#include "services/testing/test_only.h"
#include "services/tone.h"

namespace morvenix {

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

#endif  // MORVENIX_SERVICES_TESTING_TONE_RECORDER_H_
