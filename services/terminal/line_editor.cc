#include "services/terminal/line_editor.h"

#include <algorithm>

#include "services/keys.h"
#include "services/terminal/terminal_output.h"

namespace morvenix {
namespace {

constexpr int kCtrlA = 1;
constexpr int kCtrlB = 2;
constexpr int kCtrlD = 4;
constexpr int kCtrlE = 5;
constexpr int kCtrlF = 6;
constexpr int kCtrlK = 11;
constexpr int kCtrlU = 21;
constexpr int kCtrlW = 23;

void AppendMove(std::string& out, int count, char direction) {
  if (count <= 0) return;
  out += "\x1b[";
  if (count > 1) out += std::to_string(count);
  out += direction;
}

}  // namespace

LineEditor::LineEditor(std::size_t limit, const std::vector<Text>& history, bool moves)
    : limit_(limit), history_(history), moves_(moves), entry_(history.size()) {}

LineEditor::Outcome LineEditor::Press(int key) {
  switch (key) {
    case keys::kEnter:
    case '\n':
      return Outcome::kDone;
    case kCtrlD:
      if (text_.empty()) return Outcome::kEnded;
      [[fallthrough]];
    case keys::kDelete:
      if (moves_ && cursor_ < text_.size()) text_.erase(cursor_, 1);
      return Outcome::kEditing;
    case keys::kBackspace:
      if (cursor_ > 0) text_.erase(--cursor_, 1);
      return Outcome::kEditing;
    case keys::kLeft:
    case kCtrlB:
      if (moves_ && cursor_ > 0) --cursor_;
      return Outcome::kEditing;
    case keys::kRight:
    case kCtrlF:
      if (moves_ && cursor_ < text_.size()) ++cursor_;
      return Outcome::kEditing;
    case keys::kHome:
    case kCtrlA:
      if (moves_) cursor_ = 0;
      return Outcome::kEditing;
    case keys::kEnd:
    case kCtrlE:
      cursor_ = text_.size();
      return Outcome::kEditing;
    case kCtrlU:
      text_.erase(0, cursor_);
      cursor_ = 0;
      return Outcome::kEditing;
    case kCtrlK:
      if (moves_) text_.erase(cursor_);
      return Outcome::kEditing;
    case kCtrlW: {
      // As a shell's Ctrl-W: the blanks before the cursor, then the word.
      std::size_t from = cursor_;
      while (from > 0 && text_[from - 1] == ' ') --from;
      while (from > 0 && text_[from - 1] != ' ') --from;
      text_.erase(from, cursor_ - from);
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
  if (text_.size() >= limit_) return Outcome::kRefused;
  text_.insert(cursor_++, 1, static_cast<char>(key));
  return Outcome::kEditing;
}

void LineEditor::Recall(std::size_t entry) {
  if (entry_ == history_.size()) draft_ = text_;
  entry_ = entry;
  text_ = entry_ == history_.size() ? draft_ : history_[entry_];
  if (text_.size() > limit_) text_.resize(limit_);
  cursor_ = text_.size();
}

void AppendLineChange(std::string& out, const Text& shown, std::size_t shown_cursor,
                      const Text& text, std::size_t cursor, const LineGeometry& geometry) {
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
    if (blank || shown.size() > text.size()) out += "\x1b[J";
  }
  move(at, cursor);
}

}  // namespace morvenix
