// SPDX-License-Identifier: MIT
// The converter's fixed screens on standard output: the title block and the
// conversion table screen.
#ifndef MORVENIX_CONVERTER_SCREENS_H_
#define MORVENIX_CONVERTER_SCREENS_H_

#include <string_view>

#include "library/notice.h"
#include "services/console.h"

namespace morvenix {

// An empty line, the banner (Notice), the one-line purpose and an empty line.
void ShowTitle(Console& console, const ProgramIdentity& identity);

// The table screen's 20 lines, written on a screen the caller has cleared,
// ending with the space bar prompt; returns once the space bar is pressed (or
// the keyboard's input has ended). `rule_line` is a blank and 78 single lines.
// The lines are fixed texts, not made from the conversion table.
void ShowTable(Console& console, std::string_view rule_line);

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_SCREENS_H_
