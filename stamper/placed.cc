// SPDX-License-Identifier: MIT
#include "stamper/placed.h"

#include "library/constants.h"
#include "stamper/codes.h"
#include "stamper/help.h"

namespace morvenix {
namespace {

constexpr LongInteger kHighestColour = 127;  // the blink bit stays clear
constexpr LongInteger kLastRow = Console::kRows;
constexpr LongInteger kLastColumn = Console::kColumns;
constexpr std::string_view kCentreWord = "C";

// Half the room the text leaves on its row, truncated toward zero: one column
// left of the middle for an even length. A text of 82 characters or more
// would get a column before the row's start; it gets column 0 instead, and so
// takes the road of the texts of 79 to 81 characters (the cursor's row from
// column 1, cut to a row's width, or standard output in colour 0), so that
// no byte lands outside the screen or spills onto the row above.
LongInteger CentredColumn(std::size_t length) {
  if (length > static_cast<std::size_t>(kLastColumn)) return Zero;
  return (kLastColumn - static_cast<LongInteger>(length)) / Two;
}

}  // namespace

void PlaceText(Stamper& stamper) {
  Console& console = stamper.context.console;
  WordScanner& words = stamper.context.words;
  const Text& tail = stamper.tail;

  words.SetWordDelimiter(SpaceCode);
  Text colour_word = words.NextWord(tail);
  Text row_word = words.NextWord(tail);
  Text column_word = Upper(words.NextWord(tail));
  LongInteger colour = TextNum(colour_word);
  LongInteger row = TextNum(row_word);
  LongInteger column = TextNum(column_word);

  words.SetWordDelimiter(EscCode);
  stamper.working = words.NextWord(tail);

  // The numbers are checked at their full width, so that a number such as
  // 65541 is out of range instead of wrapping round into it.
  if (colour < Zero || colour > kHighestColour || row < Zero || row > kLastRow || column < Zero ||
      column > kLastColumn) {
    ShowHelp(stamper);
  }

  if (!stamper.working.empty()) ExpandCodes(stamper.working, stamper.snapshot);

  // Row 0 with a centred column means the cursor's row.
  bool on_cursor_row = false;
  if (column_word == kCentreWord) {
    column = CentredColumn(stamper.working.size());
    on_cursor_row = row == Zero;
  }

  // Never reaches column 80 from a given column, so a placed row cannot wrap.
  stamper.working = LeftOf(stamper.working, static_cast<Integer>(kLastColumn - column));

  if (column != Zero && on_cursor_row) {
    if (stamper.working.empty()) {
      console.LocateColumn(column);
      return;
    }
    stamper.cursor.SaveCursor();
    console.PutTextOnCursorRow(stamper.working, column, colour);
    stamper.cursor.RestoreCursor();
    return;
  }

  if (column != Zero && row != Zero) {
    if (stamper.working.empty()) {
      console.Locate(row, column);
      return;
    }
    stamper.cursor.SaveCursor();
    console.PutText(stamper.working, row, column, colour);
    stamper.cursor.RestoreCursor();
    return;
  }

  if (colour != Zero) {
    stamper.cursor.SaveCursor();
    console.PutTextOnCursorRow(stamper.working, One, colour);
    stamper.cursor.RestoreCursor();
    return;
  }
  console.PrintLine(stamper.working);
}

}  // namespace morvenix
