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

// Where and how the text goes, from the command's first three words.
struct Placement {
  LongInteger colour;
  LongInteger row;
  LongInteger column;
  bool centred;
};

// Reads the colour, row and column words, then the text up to an Escape
// into stamper.working. The numbers are checked at their full width, so that
// a number such as 65541 is out of range instead of wrapping round into it;
// one out of range shows the help pages instead.
Placement ReadPlacement(Stamper& stamper) {
  WordScanner& words = stamper.context.words;
  const Text& tail = stamper.tail;
  words.SetWordDelimiter(SpaceCode);
  Text colour_word = words.NextWord(tail);
  Text row_word = words.NextWord(tail);
  Text column_word = Upper(words.NextWord(tail));
  Placement placement{TextNum(colour_word), TextNum(row_word), TextNum(column_word),
                      column_word == kCentreWord};

  words.SetWordDelimiter(EscCode);
  stamper.working = words.NextWord(tail);

  if (placement.colour < Zero || placement.colour > kHighestColour || placement.row < Zero ||
      placement.row > kLastRow || placement.column < Zero || placement.column > kLastColumn) {
    ShowHelp(stamper);
  }
  return placement;
}

// Runs `write`, which puts text on the screen, with the cursor kept in place.
template <typename Write>
void PutKeepingCursor(Stamper& stamper, Write write) {
  stamper.cursor.SaveCursor();
  write();
  stamper.cursor.RestoreCursor();
}

}  // namespace

void PlaceText(Stamper& stamper) {
  Console& console = stamper.context.console;
  Placement placement = ReadPlacement(stamper);
  LongInteger colour = placement.colour;
  LongInteger row = placement.row;
  LongInteger column = placement.column;

  if (!stamper.working.empty()) ExpandCodes(stamper.working, stamper.snapshot);

  // Row 0 with a centred column means the cursor's row.
  bool on_cursor_row = false;
  if (placement.centred) {
    column = CentredColumn(stamper.working.size());
    on_cursor_row = row == Zero;
  }

  // Never reaches column 80 from a given column, so a placed row cannot wrap.
  stamper.working = LeftOf(stamper.working, static_cast<Integer>(kLastColumn - column));
  const Text& text = stamper.working;

  if (column != Zero && on_cursor_row) {
    if (text.empty()) return console.LocateColumn(column);
    return PutKeepingCursor(stamper, [&] { console.PutTextOnCursorRow(text, column, colour); });
  }
  if (column != Zero && row != Zero) {
    if (text.empty()) return console.Locate(row, column);
    return PutKeepingCursor(stamper, [&] { console.PutText(text, row, column, colour); });
  }
  if (colour != Zero) {
    return PutKeepingCursor(stamper, [&] { console.PutTextOnCursorRow(text, One, colour); });
  }
  console.PrintLine(text);
}

}  // namespace morvenix
