// SPDX-License-Identifier: MIT
// The time base of the tone output: waits counted in PC timer units, slept to
// absolute deadlines on the monotonic clock so that the notes of a tune add up
// to its length instead of drifting by each wake-up's lateness.
#ifndef MORVENIX_SERVICES_SOUND_TONE_CLOCK_H_
#define MORVENIX_SERVICES_SOUND_TONE_CLOCK_H_

#include <chrono>
#include <cstdint>

#include "services/sound/sound_only.h"

namespace morvenix {

class ToneClock {
 public:
  using Time = std::chrono::steady_clock::time_point;

  // The moment a wait of `units` (negative counts as 0) begun now ends. Waits
  // that follow each other closely, as the notes of a tune do, are chained
  // from the end of the previous one; after a pause the count starts again
  // from now.
  Time Deadline(int units);
  // Returns at `deadline`, at once when it has passed; signals do not cut the
  // sleep short.
  static void SleepUntil(Time deadline);

  // How late a wait may begin after the previous one's end and still be
  // chained to it.
  static constexpr std::chrono::milliseconds kChainSlack{10};

 private:
  Time origin_{};
  std::int64_t units_since_origin_ = 0;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_SOUND_TONE_CLOCK_H_
