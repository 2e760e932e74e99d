// SPDX-License-Identifier: MIT
// A place on the terminal's screen.
#ifndef MORVENIX_SERVICES_TERMINAL_CELL_POSITION_H_
#define MORVENIX_SERVICES_TERMINAL_CELL_POSITION_H_

#include "services/terminal/terminal_only.h"

namespace morvenix {

// Rows and columns count from 1.
struct CellPosition {
  int row = 1;
  int column = 1;
  bool operator==(const CellPosition&) const = default;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_CELL_POSITION_H_
