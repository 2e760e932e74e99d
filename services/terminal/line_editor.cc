// SPDX-License-Identifier: MIT
#include "services/terminal/line_editor.h"

#include <algorithm>

#include "services/keys.h"
#include "services/terminal/escapes.h"
#include "services/terminal/terminal_output.h"

namespace morvenix {
namespace {

// Keeps an edited line as characters plus the bytes each one arrived in, and separately builds the
// terminal output that shows a change to it. Press turns one key into an edit, cutting through
// Erase and stepping through the history through Recall, and reports whether editing goes on.
// AppendLineChange holds no state of its own: it needs the text and cursor from before and after
// the edit, and appends the difference to a string. RowsUpToLineStart finds the line's first row
// again after a width change.
constexpr int kCtrlA = 1;
constexpr int kCtrlB = 2;
constexpr int kCtrlD = 4;
constexpr int kCtrlE = 5;
constexpr int kCtrlF = 6;
constexpr int kCtrlK = 11;
constexpr int kCtrlU = 21;
constexpr int kCtrlW = 23;

// A count of zero or less appends nothing, so a caller can pass a difference both ways round and
// get one move.
void AppendMove(std::string& out, int count, char direction) {
  if (count <= 0) return;
  out += escapes::kCsi;
  if (count > 1) out += std::to_string(count);
  out += direction;
}

}  // namespace

LineEditor::Answer LineEditor::Answer::Of(const Text& text) {
  Answer answer{text, {}};
  for (char c : text) answer.bytes.emplace_back(1, c);
  return answer;
}

std::string LineEditor::Answer::HostBytes() const {
  std::string host;
  for (const std::string& b : bytes) host += b;
  return host;
}

LineEditor::LineEditor(std::size_t limit, const std::vector<Answer>& history, bool moves)
    : limit_(limit), history_(history), moves_(moves), entry_(history.size()) {}

// `from` must not be past the end, or the subtraction wraps around. Characters and bytes are cut
// together, so that entry i of one still belongs to entry i of the other.
void LineEditor::Erase(std::size_t from, std::size_t count) {
  count = std::min(count, line_.text.size() - from);
  line_.text.erase(from, count);
  auto first = line_.bytes.begin() + static_cast<std::ptrdiff_t>(from);
  line_.bytes.erase(first, first + static_cast<std::ptrdiff_t>(count));
}

LineEditor::Outcome LineEditor::Press(int key, std::string_view bytes) {
  const Text& text = line_.text;
  switch (key) {
    case keys::kEnter:
    case '\n':
      return Outcome::kDone;
    case kCtrlD:
      if (text.empty()) return Outcome::kEnded;
      [[fallthrough]];
    case keys::kDelete:
      if (moves_ && cursor_ < text.size()) Erase(cursor_, 1);
      return Outcome::kEditing;
    case keys::kBackspace:
      if (cursor_ > 0) Erase(--cursor_, 1);
      return Outcome::kEditing;
    case keys::kLeft:
    case kCtrlB:
      if (moves_ && cursor_ > 0) --cursor_;
      return Outcome::kEditing;
    case keys::kRight:
    case kCtrlF:
      if (moves_ && cursor_ < text.size()) ++cursor_;
      return Outcome::kEditing;
    case keys::kHome:
    case kCtrlA:
      if (moves_) cursor_ = 0;
      return Outcome::kEditing;
    case keys::kEnd:
    case kCtrlE:
      // Needs no check of moves_: without moves the cursor is at the end already.
      cursor_ = text.size();
      return Outcome::kEditing;
    case kCtrlU:
      Erase(0, cursor_);
      cursor_ = 0;
      return Outcome::kEditing;
    case kCtrlK:
      if (moves_) Erase(cursor_, text.size() - cursor_);
      return Outcome::kEditing;
    case kCtrlW: {
      // As a shell's Ctrl-W: the blanks before the cursor, then the word.
      std::size_t from = cursor_;
      while (from > 0 && text[from - 1] == ' ') --from;
      while (from > 0 && text[from - 1] != ' ') --from;
      Erase(from, cursor_ - from);
      cursor_ = from;
      return Outcome::kEditing;
    }
    case keys::kUp:
      if (entry_ > 0) Recall(entry_ - 1);
      return Outcome::kEditing;
    case keys::kDown:
      if (entry_ < history_.size()) Recall(entry_ + 1);
      return Outcome::kEditing;
    default:
      break;
  }
  if (key < 32 || key > 255) return Outcome::kEditing;
  // Checked before anything is inserted, so a refused key leaves the line and cursor as they were.
  if (text.size() >= limit_) return Outcome::kRefused;
  auto at = static_cast<std::ptrdiff_t>(cursor_);
  line_.bytes.insert(line_.bytes.begin() + at,
                     bytes.empty() ? std::string(1, static_cast<char>(key)) : std::string(bytes));
  line_.text.insert(cursor_++, 1, static_cast<char>(key));
  return Outcome::kEditing;
}

// The typed line is saved only on leaving it; edits to a recalled entry are lost at the next step.
// With two entries, Up goes from 2 to 1, and Down back to 2 restores the draft.
void LineEditor::Recall(std::size_t entry) {
  if (entry_ == history_.size()) draft_ = line_;
  entry_ = entry;
  line_ = entry_ == history_.size() ? draft_ : history_[entry_];
  if (line_.text.size() > limit_) Erase(limit_, line_.text.size() - limit_);
  cursor_ = line_.text.size();
}

int RowsUpToLineStart(int position, int old_width, int new_width, std::optional<int> column) {
  old_width = std::max(1, old_width);
  new_width = std::max(1, new_width);
  position = std::max(0, position);
  int reflowed = position % new_width + 1;
  // Without reflow a narrower terminal holds the cursor at its last column.
  int kept = std::min(position % old_width + 1, new_width);
  // At position 70, going from 80 columns to 50, a reflowed cursor is in column 21 and a kept one
  // in column 50. A report of 50 gives 70 / 80 = 0 rows, anything else 70 / 50 = 1. Where both
  // columns agree, reflow is assumed.
  if (column && *column == kept && *column != reflowed) return position / old_width;
  return position / new_width;
}

void AppendLineChange(std::string& out, const Text& shown, std::size_t shown_cursor,
                      const Text& text, std::size_t cursor, const LineGeometry& geometry) {
  // Stops at the end of the shorter text, so `same` is at most either size.
  std::size_t same = static_cast<std::size_t>(
      std::mismatch(shown.begin(), shown.end(), text.begin(), text.end()).first - shown.begin());
  if (!geometry.moves) {
    for (std::size_t i = same; i < shown.size(); ++i) out += "\b \b";
    for (std::size_t i = same; i < text.size(); ++i) {
      AppendGlyph(out, static_cast<unsigned char>(text[i]), geometry.utf8);
    }
    return;
  }
  int width = std::max(1, geometry.width);
  // Starting in column 71 of 80, the offset is 70, and character 15 stands at 85: row 1, column 5.
  int offset = (std::max(1, geometry.start_column) - 1) % width;
  // Character i stands on row (offset + i) / width of the line, counted from
  // the line's first row, and in column (offset + i) % width, from 0.
  auto move = [&](std::size_t from, std::size_t to) {
    int from_row = (offset + static_cast<int>(from)) / width;
    int from_column = (offset + static_cast<int>(from)) % width;
    int to_row = (offset + static_cast<int>(to)) / width;
    int to_column = (offset + static_cast<int>(to)) % width;
    AppendMove(out, from_row - to_row, 'A');
    AppendMove(out, to_row - from_row, 'B');
    if (to_column == 0 && from_column != 0) {
      out += '\r';
    } else {
      AppendMove(out, to_column - from_column, 'C');
      AppendMove(out, from_column - to_column, 'D');
    }
  };
  bool changed = same < shown.size() || same < text.size();
  std::size_t at = shown_cursor;
  if (changed) {
    move(at, same);
    for (std::size_t i = same; i < text.size(); ++i) {
      AppendGlyph(out, static_cast<unsigned char>(text[i]), geometry.utf8);
    }
    at = text.size();
    // A terminal holds its cursor on the last column after writing there;
    // a blank takes it to the next row, where the moves count from.
    bool blank = text.size() > same && (offset + static_cast<int>(at)) % width == 0;
    if (blank) out += " \r";
    // What is left of the longer line before, and the blank, are cleared.
    if (blank || shown.size() > text.size()) out += escapes::kClearToEnd;
  }
  // `at` is where the terminal's cursor now stands; for an unchanged text that is still
  // shown_cursor, and this move is the whole output.
  move(at, cursor);
}

}  // namespace morvenix
