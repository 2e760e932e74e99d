// SPDX-License-Identifier: MIT
#include "library/cursor.h"

#include "library/constants.h"

namespace morvenix {

void SavedCursor::SaveCursor() {
  console_.KeepCursorPlace();
  saved_ = true;
}

void SavedCursor::RestoreCursor() {
  if (saved_) console_.ReturnToKeptPlace();
}

// The two empty positions make Locate skip MoveCursor, so just the visibility changes; 1 shows the
// cursor and any other value hides it.
void CursorOn(Console& console) { console.Locate(std::nullopt, std::nullopt, One); }

void CursorOff(Console& console) { console.Locate(std::nullopt, std::nullopt, Zero); }

}  // namespace morvenix
