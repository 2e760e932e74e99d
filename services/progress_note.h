// SPDX-License-Identifier: MIT
// How far long work has come, as a short note after the text at the cursor:
// shown only once the work has run for half a second, so that quick work
// shows nothing, and then at most four times a second, so that a slow link is
// not flooded. The pace and the note's text are the same on every host; each
// console shows the note its own way and leaves the cursor where it was, so
// that whatever is written next overwrites it.
#ifndef MORVENIX_SERVICES_PROGRESS_NOTE_H_
#define MORVENIX_SERVICES_PROGRESS_NOTE_H_

#include <cstdint>
#include <optional>
#include <string>

namespace morvenix {

class ProgressNote {
 public:
  static constexpr std::int64_t kFirstAfterMs = 500;
  static constexpr std::int64_t kEveryMs = 250;

  // The work begins at `now_ms` (any steady clock in milliseconds).
  void Start(std::int64_t now_ms);
  // The note that shows `percent` (clamped to 0 to 100) at `now_ms`, five
  // columns with the figure to the right ("  42%"); nothing before Start,
  // when it is too early, too soon after the last note, or when the figure
  // has not changed.
  std::optional<std::string> Update(int percent, std::int64_t now_ms);

 private:
  std::optional<std::int64_t> started_ms_;
  std::optional<std::int64_t> shown_ms_;
  int shown_percent_ = -1;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_PROGRESS_NOTE_H_
