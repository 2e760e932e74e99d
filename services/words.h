// SPDX-License-Identifier: MIT
// The command-line word scanner and the built-in data lists.
//
// Both keep a read position for the whole program run, so nothing here is
// global: the program's context owns the word scanner, and a program that
// reads data lines keeps its own DataList over them.
#ifndef MORVENIX_SERVICES_WORDS_H_
#define MORVENIX_SERVICES_WORDS_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "services/text.h"

namespace morvenix {

// Splits a text into words ending at a delimiter character. The scan position
// counts characters already consumed and is shared by every call, whatever
// text is passed: callers walk one text by passing it (or a copy) each time.
class WordScanner {
 public:
  // The next word after the scan position: blanks and tabs before it are
  // skipped, the word runs up to (not including) the delimiter or the end of
  // the text. Empty when the text is empty or already consumed.
  Text NextWord(std::string_view t);
  // Only the low 8 bits of `code` count; the scan position stays.
  void SetWordDelimiter(int code) { delimiter_ = static_cast<char>(code & 0xFF); }

  std::size_t position() const { return position_; }
  char delimiter() const { return delimiter_; }

 private:
  std::size_t position_ = 0;
  char delimiter_ = ';';
};

// One line of a program's data: comma-separated items, reachable by `label`
// when the label is not empty.
struct DataLine {
  std::string_view label;
  std::string_view items;
};

// Reads the items of a program's data lines in order, as texts or integers.
class DataList {
 public:
  explicit DataList(std::vector<DataLine> lines) : lines_(std::move(lines)) {}

  // Moves the read position to the start of the first line carrying `label`;
  // an unknown label moves it past the last line.
  void RestoreData(std::string_view label);
  // The next item: a quoted item up to its closing quote, or a plain item
  // trimmed of blanks. Past the last line: the empty text.
  Text ReadData();
  // TextNum of the next item; 0 past the last line.
  LongInteger ReadNumber() { return TextNum(ReadData()); }

 private:
  static constexpr std::size_t kLineDone = static_cast<std::size_t>(-1);

  std::vector<DataLine> lines_;
  std::size_t line_ = 0;
  std::size_t offset_ = 0;  // start of the next item, or kLineDone
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WORDS_H_
