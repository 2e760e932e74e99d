// SPDX-License-Identifier: MIT
// COLORS: the colour chart. Every combination of the 16 foreground and 8
// background colours, each cell showing its attribute number in its own
// colours, then a wait for any key.
#ifndef MORVENIX_CHART_COLORS_H_
#define MORVENIX_CHART_COLORS_H_

#include <string_view>

#include "services/program.h"

namespace morvenix {

// background x 16 + foreground: 0 to 127, never blinking.
constexpr int ChartAttribute(int foreground, int background) {
  return background * 16 + foreground;
}

// The name behind (7 - length) / 2 blanks.
Text CentreName(std::string_view name);

// The chart's banner on standard output, from the start of an output line.
// The chart stands on the services alone and uses no library module, so it
// carries this banner itself rather than the library's Notice, which it also
// differs from: the maker's address on the second line instead of the contact
// line, and the notice's close one column further left.
void ShowChartBanner(Console& console, std::string_view name, std::string_view version,
                     std::string_view date, std::string_view year);

// The whole program; ends through EndProgram with status 0.
void Colors(Context& context);

}  // namespace morvenix

#endif  // MORVENIX_CHART_COLORS_H_
