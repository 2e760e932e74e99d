// SPDX-License-Identifier: MIT
#include "services/progress_note.h"

#include <algorithm>
#include <string>

namespace morvenix {

// Paces the note: Update stores the time and figure only once its checks have passed, so a refused
// call delays nothing.
void ProgressNote::Start(std::int64_t now_ms) {
  started_ms_ = now_ms;
  shown_ms_.reset();
  shown_percent_ = -1;
}

std::optional<std::string> ProgressNote::Update(int percent, std::int64_t now_ms) {
  if (!started_ms_ || now_ms - *started_ms_ < kFirstAfterMs) return std::nullopt;
  if (shown_ms_ && now_ms - *shown_ms_ < kEveryMs) return std::nullopt;
  percent = std::clamp(percent, 0, 100);
  if (percent == shown_percent_) return std::nullopt;
  shown_ms_ = now_ms;
  shown_percent_ = percent;
  std::string figure = std::to_string(percent);
  // The clamp leaves one to three digits: 7 gets three blanks, 100 gets one.
  return std::string(4 - figure.size(), ' ') + figure + "%";
}

}  // namespace morvenix
