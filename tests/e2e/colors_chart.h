// What the colour chart must leave on an 80 x 25 terminal and in a redirected
// standard output, built from its layout rather than from the program.
#ifndef MORVENIX_TESTS_E2E_COLORS_CHART_H_
#define MORVENIX_TESTS_E2E_COLORS_CHART_H_

#include <string>
#include <vector>

#include "tests/harness/pty_terminal.h"

namespace morvenix::testing {

// Row `row` (1 to 25) of the finished chart, 80 characters; without the
// banner, headings, labels and prompt when standard output is redirected.
std::string ExpectedChartRow(int row, bool output_shown);

// The bytes of a redirected standard output: banner, headings and labels in
// program order, CR LF line ends.
std::string ExpectedChartOutput();

// Every difference between the terminal's 128 chart cells and the chart:
// each cell's number and its attribute in all seven columns, with the two
// corrected digits ("0" in 7, "8" in 8 or, on a monochrome display, 7).
std::vector<std::string> ChartCellDifferences(const PtyTerminal& term, bool monochrome);

}  // namespace morvenix::testing

#endif  // MORVENIX_TESTS_E2E_COLORS_CHART_H_
