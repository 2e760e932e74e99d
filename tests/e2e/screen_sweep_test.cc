// SPDX-License-Identifier: MIT
// Every screen at every width from 20 to 132 columns and at the heights that
// matter (5, 12, the common 24, the PC's 25, 43): each terminal row holds
// what the layout rules give. A cleared screen owns the PC's 25 rows, its
// view following its lowest row written on a short terminal, and a row too
// long for the terminal is cut at its last column; the dialogue's first
// screen, printed without a clearing, wraps where the terminal wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/pty_terminal.h"
#include "tests/support/colors_expected.h"
#include "tests/support/help_expected.h"
#include "tests/support/pex_transcript.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

using namespace std::chrono_literals;

// Long enough for a busy machine to draw a screen; a failing size gives up
// after it rather than after the harness's default.
constexpr auto kDrawn = 5s;

// The code page 437 text of the converter's screens in UTF-8 (its only
// glyphs are the rule line's and the date's).
std::string Utf8Of(const std::string& cp437) {
  std::string utf8;
  for (char c : cp437) {
    if (c == '\xC4') {
      utf8 += "\u2500";
    } else if (c == '\xFA') {
      utf8 += "\u00B7";
    } else {
      utf8 += c;
    }
  }
  return utf8;
}

// The characters of `utf8`, one per column.
std::vector<std::string> Characters(const std::string& utf8) {
  std::vector<std::string> characters;
  for (char byte : utf8) {
    if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80 && !characters.empty()) {
      characters.back() += byte;
    } else {
      characters.emplace_back(1, byte);
    }
  }
  return characters;
}

// `utf8` cut or padded with blanks to `columns`.
std::string Fitted(const std::string& utf8, int columns) {
  std::vector<std::string> characters = Characters(utf8);
  characters.resize(static_cast<std::size_t>(columns), " ");
  std::string row;
  for (const std::string& c : characters) row += c;
  return row;
}

// `lines`, each ended by CR LF, as a terminal `columns` wide wraps them:
// a line takes one row for every full width and one for its rest, which is
// empty when the line fills its last row exactly (the cursor went on to the
// next row before the line end).
std::vector<std::string> Wrapped(const std::vector<std::string>& lines, int columns) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    std::vector<std::string> characters = Characters(line);
    for (std::size_t first = 0;; first += static_cast<std::size_t>(columns)) {
      std::string row;
      for (std::size_t i = first; i < std::min(characters.size(), first + columns); ++i) {
        row += characters[i];
      }
      rows.push_back(Fitted(row, columns));
      if (first + static_cast<std::size_t>(columns) > characters.size()) break;
    }
  }
  return rows;
}

// The rows a cleared screen shows: logical rows from the one that the view's
// scrolling puts on top (its lowest row written less the height) down, each
// fitted to the width.
std::vector<std::string> ClearedView(int rows, int columns, int lowest,
                                     const std::function<std::string(int)>& logical) {
  std::vector<std::string> view;
  int scrolled = std::max(0, lowest - rows);
  for (int row = scrolled + 1; row <= scrolled + rows; ++row) {
    view.push_back(Fitted(row <= 25 ? logical(row) : "", columns));
  }
  return view;
}

// The rows a printed screen shows on a terminal that was empty, its cursor
// home: the wrapped rows, the last ones once they pass the height.
std::vector<std::string> PrintedView(int rows, int columns, const std::vector<std::string>& all) {
  std::vector<std::string> view(all.end() - std::min<std::ptrdiff_t>(all.size(), rows), all.end());
  view.resize(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), ' '));
  return view;
}

// The rows that differ from `view`, for a failure message; empty when none.
std::string Differences(const PtyTerminal& term, const std::vector<std::string>& view) {
  std::string text;
  for (int row = 1; row <= term.rows(); ++row) {
    const std::string& wanted = view[static_cast<std::size_t>(row - 1)];
    std::string shown = term.RowText(row);
    if (shown != wanted) {
      text += "row " + std::to_string(row) + ": \"" + shown + "\"\n   want \"" + wanted + "\"\n";
    }
  }
  return text;
}

// Every chart cell's attribute in view: a number beside the wrong name is
// in the wrong colour too.
std::string ChartColourDifferences(const PtyTerminal& term, int lowest) {
  std::string text;
  int scrolled = std::max(0, lowest - term.rows());
  for (int row = 1; row <= term.rows() && scrolled + row <= 25; ++row) {
    for (int column = 1; column <= std::min(80, term.columns()); ++column) {
      int wanted = chart::ChartCell(scrolled + row, column, false, true).attribute;
      int shown = term.At(row, column).Attribute();
      if (shown != wanted) {
        text += "row " + std::to_string(row) + ", column " + std::to_string(column) + ": " +
                std::to_string(shown) + ", want " + std::to_string(wanted) + "\n";
      }
    }
  }
  return text;
}

// The converter's table screen, logical row by row, at `columns`: its
// prompt, printed up to column 50, moves left on a narrower terminal, into
// its blanks, until it ends at the last column.
std::string TableRow(int row, int columns) {
  if (row == 1) return pex::TableHeading();
  if (row >= 2 && row <= 19) {
    const char* line = pex::kTableBody[row - 2];
    return Utf8Of(line ? std::string(line) : pex::RuleLine());
  }
  const std::string prompt = pex::TablePrompt();
  const int past = static_cast<int>(prompt.size()) - columns;
  if (row == 20) return past > 0 ? prompt.substr(static_cast<std::size_t>(past)) : prompt;
  return "";
}

// Whether the cursor stands after the table's prompt, for a failure message;
// empty when it does.
std::string TableCursorDifference(const PtyTerminal& term) {
  const int row = 20 - std::max(0, 20 - term.rows());
  // Past the last column the terminal's cursor waits there.
  const int column = std::min(static_cast<int>(pex::TablePrompt().size()) + 1, term.columns());
  if (term.CursorRow() == row && term.CursorColumn() == column) return "";
  return "cursor at " + std::to_string(term.CursorRow()) + ", " +
         std::to_string(term.CursorColumn()) + ", want " + std::to_string(row) + ", " +
         std::to_string(column) + "\n";
}

// The converter's title and first prompt, as the lines it prints.
std::vector<std::string> TitleLines() {
  return {"",
          Utf8Of(pex::BannerLine()),
          " " + std::string(maker::kContactLine),
          "",
          " Converts ASCII Graphics to Text 'Graphics'.  Press <Enter> for a file to abort",
          "",
          " File to Convert [or /T]: "};
}

struct Size {
  int rows, columns;
};

std::string Named(Size size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

// Every screen at one size; each failure counted in `failures`.
void SweepSize(Size size, std::atomic<int>& failures) {
  auto check = [&](PtyTerminal& term, const std::string& what,
                   const std::function<std::string()> differences) {
    if (term.WaitUntil([&] { return differences().empty(); }, kDrawn)) return true;
    ADD_FAILURE() << what << " at " << Named({term.rows(), term.columns()}) << "\n"
                  << differences() << term.ScreenText();
    ++failures;
    return false;
  };
  const int rows = size.rows, columns = size.columns;
  TempDir dir;
  PtyTerminal help(rows, columns), chart(rows, columns), dialogue(rows, columns);
  help.Start(VOR_BINARY);
  chart.Start(COLORS_BINARY);
  dialogue.Start(PEX_BINARY, {.directory = dir.path()});

  for (int page = 1; page <= 4; ++page) {
    std::vector<std::string> view =
        ClearedView(rows, columns, 25, [page](int row) { return ExpectedHelpRow(page, row); });
    if (!check(help, "help page " + std::to_string(page),
               [&] { return Differences(help, view); })) {
      break;
    }
    help.Type(" ");
  }
  help.Press(Key::kEscape);

  std::vector<std::string> chart_view =
      ClearedView(rows, columns, 23, [](int row) { return chart::ChartRow(row, true); });
  check(chart, "chart",
        [&] { return Differences(chart, chart_view) + ChartColourDifferences(chart, 23); });
  chart.Type("q");

  std::vector<std::string> title_view = PrintedView(rows, columns, Wrapped(TitleLines(), columns));
  if (check(dialogue, "dialogue", [&] { return Differences(dialogue, title_view); })) {
    dialogue.Type("/t\r");
    std::vector<std::string> table_view =
        ClearedView(rows, columns, 20, [columns](int row) { return TableRow(row, columns); });
    check(dialogue, "table",
          [&] { return Differences(dialogue, table_view) + TableCursorDifference(dialogue); });
    dialogue.Type(" ");
    // After the table the title comes back on the cleared screen, cut
    // (where the prompt itself is cut, the line input writes it again
    // wrapped, as the line redraw tests check).
    std::vector<std::string> lines = TitleLines();
    std::vector<std::string> again_view = ClearedView(rows, columns, 7, [&](int row) {
      return row <= static_cast<int>(lines.size()) ? lines[row - 1] : std::string();
    });
    if (columns > static_cast<int>(lines.back().size())) {
      check(dialogue, "title after the table", [&] { return Differences(dialogue, again_view); });
    }
  }
  dialogue.Type("\r");

  for (PtyTerminal* term : {&help, &chart, &dialogue}) {
    EXPECT_TRUE(term->WaitForExit()) << Named(size) << "\n" << term->ScreenText();
  }
}

TEST(ScreenSweepTest, EveryScreenAtEveryWidthAndHeight) {
  std::vector<Size> sizes;
  for (int rows : {5, 12, 24, 25, 43}) {
    for (int columns = 20; columns <= 132; ++columns) sizes.push_back({rows, columns});
  }
  // A few sizes at a time, each on terminals of its own; the first sizes
  // that fail tell the fault, and the rest would only repeat it.
  std::atomic<int> failures = 0;
  std::atomic<std::size_t> next = 0;
  std::vector<std::thread> workers;
  for (int worker = 0; worker < 4; ++worker) {
    workers.emplace_back([&] {
      for (std::size_t at = next++; at < sizes.size() && failures < 3; at = next++) {
        SweepSize(sizes[at], failures);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

}  // namespace
}  // namespace morvenix::tests
