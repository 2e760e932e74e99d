// SPDX-License-Identifier: MIT
// CURSOR: remember the cursor's place and go back to it; switch the cursor on
// and off without moving it.
#ifndef MORVENIX_LIBRARY_CURSOR_H_
#define MORVENIX_LIBRARY_CURSOR_H_

#include "services/console.h"

namespace morvenix {

// The place of the most recent SaveCursor, one per program run.
class SavedCursor {
 public:
  explicit SavedCursor(Console& console) : console_(console) {}

  // Keeps the cursor's row and column; the cursor does not change.
  void SaveCursor();
  // Moves the cursor back to the kept place, keeping its visibility. Before any
  // SaveCursor there is no place to go back to, and nothing moves.
  void RestoreCursor();

 private:
  Console& console_;
  bool saved_ = false;
};

// Shows (hides) the cursor without moving it.
void CursorOn(Console& console);
void CursorOff(Console& console);

}  // namespace morvenix

#endif  // MORVENIX_LIBRARY_CURSOR_H_
