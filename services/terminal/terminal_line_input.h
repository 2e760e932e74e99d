// SPDX-License-Identifier: MIT
// A line typed on a terminal: read with the editing a shell gives
// (line_editor.h), Tab's completion of a name (line_completion.h), one bell
// for a burst of refused keys, and the prompt and the line drawn again after
// a stop or a resize, as the terminal then lays them out.
#ifndef MORVENIX_SERVICES_TERMINAL_TERMINAL_LINE_INPUT_H_
#define MORVENIX_SERVICES_TERMINAL_TERMINAL_LINE_INPUT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "services/console.h"
#include "services/terminal/line_editor.h"
#include "services/terminal/screen.h"
#include "services/terminal/standard_output.h"
#include "services/terminal/terminal_info.h"
#include "services/terminal/terminal_keyboard.h"
#include "services/terminal/terminal_only.h"
#include "services/text.h"

namespace morvenix {

class TerminalLineInput {
 public:
  // Reads `keyboard`, a terminal in the program's mode, and echoes on
  // `screen` after the prompt that `output` printed (on the terminal when
  // `output_terminal`). All must outlive it.
  TerminalLineInput(const TerminalEnvironment& environment, TerminalKeyboard& keyboard,
                    Screen& screen, StandardOutput& output, bool output_terminal);

  // A line of at most `limit` characters, ended by Enter, with a line end
  // echoed after it; the empty answer at the end of the input (a line the
  // end cut short is not acted on). `completion` gives Tab's choices (none
  // when empty); `printed` is the line printed so far, the prompt. The
  // answers of the run are kept for Up and Down.
  LineEditor::Answer Read(std::size_t limit, const Console::LineCompletion& completion,
                          const Text& printed);

 private:
  // How the echo of a line starts at the cursor: its column, the width.
  LineGeometry EchoGeometry();
  // Draws the prompt and `text` again, with the cursor before character
  // `cursor`, on the row the terminal's cursor is on (after a resize, from
  // the line's first row as the terminal now lays it out), and lays the
  // line out for the terminal's width now.
  void RedrawLine(const Text& text, std::size_t cursor, LineGeometry& geometry,
                  std::size_t shown_cursor, bool resized);
  // After "Display all N possibilities? (y or n)": y, Y or the space bar;
  // n, N, Escape or Backspace say no, the end of input too, and any other
  // key rings the bell.
  bool AnsweredYes();
  // Tab at the line: types the part the choices share, or lists them.
  void Complete(const Console::LineCompletion& completion, const Text& printed, LineEditor& editor,
                bool again, const LineGeometry& geometry, Text& shown, std::size_t& shown_cursor,
                std::string& out);

  const TerminalEnvironment& environment_;
  TerminalKeyboard& keyboard_;
  Screen& screen_;
  StandardOutput& output_;
  const bool output_terminal_;
  // The answers given so far, oldest first, for Up and Down.
  std::vector<LineEditor::Answer> history_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_TERMINAL_LINE_INPUT_H_
