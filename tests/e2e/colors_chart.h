// SPDX-License-Identifier: MIT
// The colour chart as the terminal shows it, against its expectation
// (tests/support/colors_expected.h).
#ifndef MORVENIX_TESTS_E2E_COLORS_CHART_H_
#define MORVENIX_TESTS_E2E_COLORS_CHART_H_

#include <string>
#include <vector>

#include "tests/harness/pty_terminal.h"
#include "tests/support/colors_expected.h"

namespace morvenix::tests {

// Every difference between the terminal's 128 chart cells and the chart:
// each cell's number and its attribute in all seven columns, with the two
// corrected digits.
std::vector<std::string> ChartCellDifferences(const PtyTerminal& term, bool monochrome);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_E2E_COLORS_CHART_H_
