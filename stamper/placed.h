// SPDX-License-Identifier: MIT
// Placed output: the stamper's default command, a text stamped with the date
// and time codes and placed on the screen at a row and column in a colour.
#ifndef MORVENIX_STAMPER_PLACED_H_
#define MORVENIX_STAMPER_PLACED_H_

#include "stamper/stamper.h"

namespace morvenix {

// Colour, row, column and text from the command tail: the text placed on the
// screen in that colour without moving the cursor (centred with column "C",
// on the cursor's row for row 0), printed to standard output for colour,
// row and column 0, or the help pages for numbers out of range. A text
// without codes or colour may only move the cursor.
void PlaceText(Stamper& stamper);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_PLACED_H_
