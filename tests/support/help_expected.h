// SPDX-License-Identifier: MIT
// The stamper's help pages as a user sees them, row by row and in colour,
// for the in-memory and the end-to-end tests alike. Texts are UTF-8, the box
// and the date's dots as their glyphs.
#ifndef MORVENIX_TESTS_SUPPORT_HELP_EXPECTED_H_
#define MORVENIX_TESTS_SUPPORT_HELP_EXPECTED_H_

#include <map>
#include <string>
#include <vector>

#include "services/maker.h"

namespace morvenix::tests {

// Holds the expected text and colours of the five help pages as tables to compare a screen with.
// Text and colour are kept apart: ExpectedHelpRow gives a row's text, taking the banner from
// constants and the rest from ExpectedPage, while ExpectedColours lists the runs of cells that
// differ from colour 7. The two must be changed together, because the column numbers of the runs
// are counted by hand from the texts. Pages, rows and columns all count from 1.
inline const char kHelpPrompt[] = " Press <SpaceBar>, <ESC> to quit ";

inline std::string HelpBannerRow1() {
  return " Morvenix 1.03nc 02\u00B727\u00B792" + std::string(maker::kStamperNotice);
}

// Rows not listed are blank; rows 1 and 2 are the banner.
using PageRows = std::map<int, std::string>;

// Each page as the screen shows it while its prompt waits (page 5: at the end).
inline const PageRows& ExpectedPage(int page) {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Blanks at the end of a text, as in row 4 of page 1, belong to the expectation and are
  // handed out untrimmed. The box characters of page 2 take three bytes each in UTF-8, so the size
  // of such a string is larger than the number of columns it fills.
  static const std::vector<PageRows> pages = {
      {
          {4, "                       VOR - Chronotag     "},
          {6, " Print the date and time in a variety of formats imbedded in your text to the"},
          {7, " screen using color, row, and column selection you define, route same formatted"},
          {8, " text to text files, rename files using date/time formats for new file name,"},
          {9, " checking of the DOS system date/time, and specific support for Remote Access"},
          {10, " & Front Door log entries."},
          {12, " The command line and parameters for each are:"},
          {14, "             Screen Output: VOR [color] [row] [column] [text]"},
          {15, "             File Output  : VOR /FILE [text] [>,>>] [outfile]"},
          {16, "             File Renaming: VOR /REN [oldfile] [newfile]"},
          {17, "             Date/Time Chk: VOR /CLOCK"},
          {18, "             RA Logging   : VOR /RA [symbol] [text]"},
          {19, "             FD Logging   : VOR /FD [symbol] [text]"},
          {20, "                          : VOR /FD DATE [version]"},
          {25, kHelpPrompt},
      },
      {
          {3, "                                         ┌────────────────────┬──────────────┐ "},
          {4, " VOR [color] [row] [column] [text]       │ System Date        │  System Time │ "},
          {5, "                                         ├────────────────────┼──────────────┤ "},
          {6, "                                         │ mm-dd-yyyy         │  hh:mm:ss    │ "},
          {7, " Print the date and time in a variety    │ mm-dd-yy           │  hh:mm       │ "},
          {8, " of formats, and allow YOU to specify    │ dd-mm-yy           │  hhmm        │ "},
          {9, " WHERE you want it to be displayed!      │ yy-mm-dd           │  hhmmss      │ "},
          {10, "                                         │ yyyymmdd           │  hh:mm -m    │ "},
          {11, " VOR [color] [row] [column] [text]       │ yymmdd             │  sssss       │ "},
          {12, "      0-127  1-25    1-80                │ dd-Mmm             │  mmmm        │ "},
          {13, "                                         │ Mmm dd, yyyy       │  $h  $m  $s  │ "},
          {14, " The [text] may include any characters   │ dd-Mmm-yy          │              │ "},
          {15, " except '>', and may include and of the  │ dd Mmm yy          │              │ "},
          {16, " imbedded commands listed to the right.  │ Mmm                │              │ "},
          {17, "                                         │ Mmmmmmmmm          │              │ "},
          {18, " To CENTER text automatically, use only  │ Mmmmmmmmm dd, yyyy │              │ "},
          {19, " a capital C for [column].  If [row] is  │ Ddddddddd          │              │ "},
          {20, " 0 then it will be print on the current  │ Ddd                │              │ "},
          {21, " row, otherwise it will be located to    │ yy.jjj/ jjj / yyyy │              │ "},
          {22, " [row] specified.                        │ @m    / @d  / @y   │              │ "},
          {23, "                                         └────────────────────┴──────────────┘ "},
          {25, kHelpPrompt},
      },
      {
          {4, " VOR /FILE [text] {[>,>>] [outfile]}"},
          {6, " Redirect formatted text to a data file.  The last two parameters are optional"},
          {7, " and if used, > is used for CREATING and >> is used for APPENDING a file-- use"},
          {8, " one or the other, but not both.  [outfile] is the file to create/append to."},
          {10, " VOR /REN [oldfile] [newfile]"},
          {12, "         Change a file name using the date/time imbedded codes."},
          {14, "         [oldfile] - must exist."},
          {15, "         [newfile] - If a file extension (.XXX) isn't given, the extension from"},
          {16, "                     the [oldfile] will be used.  Most characters are allowed  "},
          {17, "                     with the exception of ' *+:;,/\\<>|?=[] '.  Only one period"},
          {18, "                     is allowed for separating the file and extension. The file"},
          {19, "                     name (without extension) must be less than 8 characters."},
          {21, " Support is added for renaming ARCHIVE files and keeping the first character"},
          {22, " of the [oldfile] extension if .jj is given for [newfile].  This naming"},
          {23, " is popular for distrubution of BBS NET node lists."},
          {25, kHelpPrompt},
      },
      {
          {4, " VOR /CLOCK"},
          {6, " Check the system date/time.  Returns errorlevels depending on conditions:"},
          {8, "                    Errorlevel 0: Year => 1992, Time > 00:00"},
          {9, "                               1: Year < 1992"},
          {10, "                               2: Year < 1992 AND Time = 00:00"},
          {25, kHelpPrompt},
      },
      {
          {4, " VOR /RA [symbol] [text] "},
          {6, " Append information to RA BBS logs.  For [symbol] use the } symbol when you "},
          {7, " want to use > in the log.  RA Log format: x dd-Mmm HH:MM:SS ProgN text.... "},
          {9, " VOR /FD [symbol] [text]"},
          {11, " Append information to FD Mlr logs.  For [symbol] use the } symbol when you"},
          {12, " want to use > in the log. FD Log format: x HH:MM:SS  text................."},
          {14, " VOR /FD DATE [version number of FD you are using]"},
          {16, " Append a dateline to Front Door Mailer logs."},
          {21, " Please review the documentation for more information and several examples."},
      },
  };
  // The page must be 1 to 5: page 1 is element 0, and the index is not checked, so page 0 would
  // wrap to a huge one.
  return pages[static_cast<std::size_t>(page - 1)];
}

// A run of cells in one colour other than the normal 7.
struct Colouring {
  // Both ends are inclusive and count screen cells, not bytes. On page 4, {4, 1, 11, 12} covers
  // the 11 characters of " VOR /CLOCK", leading blank included.
  int row, first, last, colour;
};

// Starts from the two banner runs, which are the same on every page and reach column 79 whatever
// the length of the text, then adds the page's own runs from top to bottom.
inline std::vector<Colouring> ExpectedColours(int page) {
  std::vector<Colouring> runs = {{1, 1, 79, 30}, {2, 1, 79, 30}};
  switch (page) {
    case 1:
      runs.push_back({4, 1, 43, 15});
      break;
    case 2:
      // Row 4 of this page also holds the top line of the table's headings. The run ends at 34,
      // the last character of "[text]", so the table beside it keeps the normal colour.
      runs.push_back({4, 1, 34, 12});
      break;
    case 3:
      runs.push_back({4, 1, 36, 12});
      runs.push_back({10, 1, 29, 12});
      break;
    case 4:
      runs.push_back({4, 1, 11, 12});
      break;
    case 5:
      // The 25 includes the blank that ends this row's text; row 9 has no such blank and its run
      // ends right after "[text]", at 24.
      runs.push_back({4, 1, 25, 12});
      runs.push_back({9, 1, 24, 12});
      runs.push_back({14, 1, 50, 12});
      runs.push_back({21, 1, 75, 3});
      break;
  }
  // The 33 is the length of kHelpPrompt, with its blank at either end, so a changed prompt needs a
  // new number here. Page 5 gets no run because its table has no row 25.
  if (page < 5) runs.push_back({25, 1, 33, 19});
  return runs;
}

// Row `row` of page `page`, banner included, in UTF-8 and without padding.
inline std::string ExpectedHelpRow(int page, int row) {
  // The banner rows are answered before the table is looked up, since no page lists them; without
  // these two lines they would come back as blank.
  if (row == 1) return HelpBannerRow1();
  if (row == 2) return std::string(maker::kStamperContact);
  const PageRows& rows = ExpectedPage(page);
  // Uses find because the table is const and operator[] would have to insert the missing row. Row
  // 5 of page 1, for example, is not listed and gives an empty string, not 80 blanks.
  auto it = rows.find(row);
  return it == rows.end() ? std::string() : it->second;
}

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_HELP_EXPECTED_H_
