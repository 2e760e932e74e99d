#include "library/cursor.h"

#include "library/constants.h"

namespace morvenix {

void SavedCursor::SaveCursor() {
  saved_row_ = console_.CursorRow();
  saved_column_ = console_.CursorColumn();
}

void SavedCursor::RestoreCursor() {
  if (saved_row_ == Zero) return;
  console_.Locate(saved_row_, saved_column_);
}

void CursorOn(Console& console) { console.Locate(std::nullopt, std::nullopt, One); }

void CursorOff(Console& console) { console.Locate(std::nullopt, std::nullopt, Zero); }

}  // namespace morvenix
