// SPDX-License-Identifier: MIT
// Line editing for the line input on a terminal, as a shell gives it: keys
// (the codes of Console::PollKey) change a line of code page 437 text and its
// cursor, and the bytes that bring the terminal's echo of the line up to date
// are built apart from it.
//
// Both halves are pure, so that key sequences and redraws can be checked from
// tables; the console reads the keys and sends the bytes.
#ifndef MORVENIX_SERVICES_TERMINAL_LINE_EDITOR_H_
#define MORVENIX_SERVICES_TERMINAL_LINE_EDITOR_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/screen_size.h"
#include "services/terminal/terminal_only.h"
#include "services/text.h"

namespace morvenix {

class LineEditor {
 public:
  enum class Outcome {
    kEditing,  // the key was taken (or had nothing to do); more keys follow
    kRefused,  // the key would make the line longer than its limit: ring the bell
    kDone,     // Enter: the line is text()
    kEnded,    // Ctrl-D on an empty line: the end of input, the line is empty
  };

  // A line as edited: its code page 437 characters, and for each character
  // the bytes its key arrived in, so that a file name keeps the bytes it was
  // typed in (a character that code page 437 lacks shows as "?", but its
  // bytes stay its own).
  struct Answer {
    Text text;
    std::vector<std::string> bytes;  // one entry per character of text

    // A line of characters that are their own bytes.
    static Answer Of(const Text& text);
    std::string HostBytes() const;
    bool operator==(const Answer&) const = default;
  };

  // A line of at most `limit` characters. `history` holds the run's earlier
  // answers, oldest first, for Up and Down; it must outlive the editor.
  // Without `moves` (a terminal that cannot move its cursor) the cursor stays
  // at the line's end: the keys that move it, Delete and Ctrl-K do nothing.
  LineEditor(std::size_t limit, const std::vector<Answer>& history, bool moves);

  // Printable keys (32 to 255) insert at the cursor; Left, Right, Home, End,
  // Ctrl-A, Ctrl-E, Ctrl-B and Ctrl-F move; Backspace, Delete and Ctrl-D
  // remove; Ctrl-U, Ctrl-K and Ctrl-W cut before the cursor, after it and the
  // word before it; Up and Down recall the history. Enter or LF ends the
  // line. Other keys change nothing. `bytes` are the bytes the key arrived
  // in, kept with a character it inserts (none: the character's own byte).
  Outcome Press(int key, std::string_view bytes = {});

  const Text& text() const { return line_.text; }
  const Answer& answer() const { return line_; }
  // Characters before the cursor, 0 to text().size().
  std::size_t cursor() const { return cursor_; }

 private:
  void Recall(std::size_t entry);
  void Erase(std::size_t from, std::size_t count);

  const std::size_t limit_;
  const std::vector<Answer>& history_;
  const bool moves_;
  Answer line_;
  std::size_t cursor_ = 0;
  // The history entry shown; history_.size() for the line being typed, kept
  // in draft_ while an earlier one is shown.
  std::size_t entry_;
  Answer draft_;
};

// Where the echo of a line stands on the terminal.
struct LineGeometry {
  int start_column = 1;        // the column of the line's first character
  int width = kScreenColumns;  // the terminal's width, where the line wraps
  bool moves = true;           // the terminal takes cursor moves and clearing
  bool utf8 = true;            // glyphs as UTF-8
  // The prompt's characters before the line, from column 1 of the prompt's
  // first row (more than a row's worth once a narrow terminal wrapped it).
  int prompt_length = 0;
};

// Appends the bytes that change the terminal's echo of a line from `shown`,
// with the terminal's cursor before character `shown_cursor`, to `text` with
// the cursor before character `cursor`. Only relative moves are used, and
// only the part from the first change on is written again; without `moves`
// characters are taken back with backspace, blank, backspace (both cursors
// must then be at their line's end). Every character shows as its glyph.
// After the terminal's width changed from `old_width` to `new_width`: how
// many rows above the cursor's the line's first row now is, the cursor having
// stood `position` characters into the line (counted from column 1 of that
// row). A terminal that reflows its rows, as most do, keeps the line whole
// and lays it out for the new width; one that does not keeps each row where
// it was. `column`, where the terminal reported its cursor after the change,
// tells them apart; without it the line counts as laid out anew.
int RowsUpToLineStart(int position, int old_width, int new_width, std::optional<int> column);

void AppendLineChange(std::string& out, const Text& shown, std::size_t shown_cursor,
                      const Text& text, std::size_t cursor, const LineGeometry& geometry);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_LINE_EDITOR_H_
