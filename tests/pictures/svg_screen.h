// SPDX-License-Identifier: MIT
// A terminal screen as an SVG picture: the cells that the end-to-end
// harness's emulator shows, in the PC's 16 colours, drawn as runs rather than
// cells so that the picture stays small.
#ifndef MORVENIX_TESTS_PICTURES_SVG_SCREEN_H_
#define MORVENIX_TESTS_PICTURES_SVG_SCREEN_H_

#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/pty_terminal.h"

namespace morvenix::tests {

// What a screen shows at one moment: its cells row by row and the cursor.
struct ScreenPicture {
  int rows = 0;
  int columns = 0;
  std::vector<ScreenCell> cells;  // rows * columns, row 1 first
  int cursor_row = 1;
  int cursor_column = 1;
  bool cursor_visible = false;

  // The cell at row, column (from 1); a blank in the normal colour outside.
  ScreenCell At(int row, int column) const;
};

// An empty screen of `rows` x `columns` blanks in the normal colour, cursor
// hidden at the top left.
ScreenPicture BlankPicture(int rows, int columns);

// The emulator's screen and cursor as they are now.
ScreenPicture TakePicture(const PtyTerminal& term);

// Each cell is 9 x 18 pixels.
inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 18;

// The "#RRGGBB" of PC colour 0 to 15 (6 is brown, #AA5500); light grey for
// any other number, black as a background.
std::string PcColourHex(int colour, bool foreground);

// The picture as a standalone SVG document titled `title`: one black screen,
// one rectangle per run of another background colour (merged down the rows
// where runs line up), one text per run of glyphs in one foreground colour
// (blanks between them belong to the run), a dashed underline under blinking
// glyphs and the cursor as an underline in its cell's colour when visible.
// The same picture always gives the same bytes.
std::string ScreenSvg(const ScreenPicture& picture, std::string_view title);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_PICTURES_SVG_SCREEN_H_
