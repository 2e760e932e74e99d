// SPDX-License-Identifier: MIT
#include "services/words.h"

namespace morvenix {

// The position belongs to the scanner, not to the text, so passing a different text goes on from
// the old count. With the delimiter ";", "  a;b" gives "a" and leaves 4, then gives "b" and leaves
// 6, one past the size.
Text WordScanner::NextWord(std::string_view t) {
  if (t.empty() || position_ >= t.size()) return Text();
  std::size_t i = position_;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  if (i == t.size()) {
    position_ = t.size();
    return Text();
  }
  // A delimiter right at i gives an empty word, the same result as at the end; only position()
  // tells them apart.
  std::size_t end = t.find(delimiter_, i);
  if (end == std::string_view::npos) {
    // Past the end, so that every later call on this text gives nothing.
    position_ = t.size() + 1;
    return Text(t.substr(i));
  }
  position_ = end + 1;
  return Text(t.substr(i, end - i));
}

void DataList::RestoreData(std::string_view label) {
  line_ = 0;
  while (line_ < lines_.size() && lines_[line_].label != label) ++line_;
  offset_ = 0;
}

Text DataList::ReadData() {
  // The step to the next line waits for the next read, and the loop also passes lines already
  // marked done.
  while (line_ < lines_.size() && offset_ == kLineDone) {
    ++line_;
    offset_ = 0;
  }
  if (line_ >= lines_.size()) return Text();

  std::string_view items = lines_[line_].items;
  std::size_t i = offset_;
  while (i < items.size() && items[i] == ' ') ++i;
  Text value;
  std::size_t comma;
  if (i < items.size() && items[i] == '"') {
    std::size_t close = items.find('"', i + 1);
    if (close == std::string_view::npos) close = items.size();
    value = Text(items.substr(i + 1, close - i - 1));
    // Searching from the closing quote keeps commas inside the quotes in the item; text between
    // quote and comma is dropped.
    comma = items.find(',', close);
  } else {
    comma = items.find(',', i);
    std::size_t end = comma == std::string_view::npos ? items.size() : comma;
    while (end > i && items[end - 1] == ' ') --end;
    value = Text(items.substr(i, end - i));
  }
  // A comma that ends the line leaves one more, empty, item behind it.
  offset_ = comma == std::string_view::npos ? kLineDone : comma + 1;
  return value;
}

}  // namespace morvenix
