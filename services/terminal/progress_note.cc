// SPDX-License-Identifier: MIT
#include "services/terminal/progress_note.h"

#include <algorithm>
#include <string>

#include "services/terminal/escapes.h"

namespace morvenix {

void ProgressNote::Start(std::int64_t now_ms) {
  started_ms_ = now_ms;
  shown_ms_.reset();
  shown_percent_ = -1;
}

std::optional<std::string> ProgressNote::Update(int percent, std::int64_t now_ms, bool move_back) {
  if (!started_ms_ || now_ms - *started_ms_ < kFirstAfterMs) return std::nullopt;
  if (shown_ms_ && now_ms - *shown_ms_ < kEveryMs) return std::nullopt;
  percent = std::clamp(percent, 0, 100);
  if (percent == shown_percent_) return std::nullopt;
  shown_ms_ = now_ms;
  shown_percent_ = percent;
  std::string figure = std::to_string(percent);
  // Five columns, the figure to the right, then back to where the cursor was.
  std::string note = std::string(4 - figure.size(), ' ') + figure + "%";
  if (!move_back) return note;
  return note + escapes::kCsi + std::to_string(note.size()) + "D";
}

}  // namespace morvenix
