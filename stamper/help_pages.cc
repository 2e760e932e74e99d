// SPDX-License-Identifier: MIT
#include "stamper/help_pages.h"

#include <array>

namespace morvenix::help {
namespace {

// Without a text this prints just a line end. Row and colour keep their zeros, which ShowSteps
// does not read for printed steps.
constexpr Step Line(std::string_view text = {}) { return {Action::kPrintLine, text}; }
// Leaves the cursor behind the text, so that several steps can build one row, as near the end of
// page 3, or so that a page can end without moving down, as page 2 does with its bottom border on
// row 23.
constexpr Step Part(std::string_view text) { return {Action::kPrintText, text}; }
// Row 4 is fixed: the body starts on row 3, and the blank line that page 1 prints first moves the
// cursor down to the same row 4. The blank line after the title then ends that row.
constexpr Step Title(std::string_view text) { return {Action::kPlace, text, 4, kTitleColour}; }
// On `row`, or on the cursor's row when it is left out.
constexpr Step Heading(std::string_view text, int row = 0) {
  return {Action::kPlace, text, row, kHeadingColour};
}
// Row 21 is fixed and does not depend on the cursor. Page 5 prints 15 lines from row 3, down to
// row 17, so the remark stands clear below them and above row 23, where the cursor is left.
constexpr Step Remark(std::string_view text) { return {Action::kPlace, text, 21, kRemarkColour}; }

// The new-name extension that asks /REN for the day of the year.
constexpr std::string_view kDayOfYearExtension = ".jj";

// The page prints 18 lines, rows 3 to 20. The pages reach the console without passing through
// ExpandCodes, so any date and time codes in them are shown as written.
constexpr Step kPage1[] = {
    Line(),
    Title("                       VOR - Chronotag     "),
    Line(),
    Line(),
    Line(" Print the date and time in a variety of formats imbedded in your text to the"),
    Line(" screen using color, row, and column selection you define, route same formatted"),
    Line(" text to text files, rename files using date/time formats for new file name,"),
    Line(" checking of the DOS system date/time, and specific support for Remote Access"),
    Line(" & Front Door log entries."),
    Line(),
    Line(" The command line and parameters for each are:"),
    Line(),
    Line("             Screen Output: VOR [color] [row] [column] [text]"),
    Line("             File Output  : VOR /FILE [text] [>,>>] [outfile]"),
    Line("             File Renaming: VOR /REN [oldfile] [newfile]"),
    Line("             Date/Time Chk: VOR /CLOCK"),
    Line("             RA Logging   : VOR /RA [symbol] [text]"),
    Line("             FD Logging   : VOR /FD [symbol] [text]"),
    Line("                          : VOR /FD DATE [version]"),
};

// Page 2's table is drawn in code page 437's single-line box characters:
// B3 vertical, C4 horizontal, DA C2 BF the top corners and tee, C3 C5 B4 the
// middle tees and cross, C0 C1 D9 the bottom corners and tee.
#define BOX_H20 "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
// The run is as long as the table's time cells, as BOX_H20 is for the date cells. A table row is
// 41 characters of text, three verticals, cells of 20 and 14 and a final blank, 79 in all, so it
// stays within 80 columns. A change to a cell's width has to be made in the runs and in every row.
#define BOX_H14 "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
// A macro and not a constant, because only neighbouring string literals join into one. Keeping the
// escape in a literal of its own also matters: a hex escape takes in every hex digit that follows
// it, so "\xB3" written directly before a text starting with "d" would be read as a longer number.
#define BOX_V "\xB3"

// clang-format off
constexpr Step kPage2[] = {
    Line("                                         \xDA" BOX_H20 "\xC2" BOX_H14 "\xBF "),
    Line("                                         "
         BOX_V " System Date        " BOX_V "  System Time " BOX_V " "),
    Heading(" VOR [color] [row] [column] [text]", 4),
    Line("                                         \xC3" BOX_H20 "\xC5" BOX_H14 "\xB4 "),
    Line("                                         "
         BOX_V " mm-dd-yyyy         " BOX_V "  hh:mm:ss    " BOX_V " "),
    Line(" Print the date and time in a variety    "
         BOX_V " mm-dd-yy           " BOX_V "  hh:mm       " BOX_V " "),
    Line(" of formats, and allow YOU to specify    "
         BOX_V " dd-mm-yy           " BOX_V "  hhmm        " BOX_V " "),
    Line(" WHERE you want it to be displayed!      "
         BOX_V " yy-mm-dd           " BOX_V "  hhmmss      " BOX_V " "),
    Line("                                         "
         BOX_V " yyyymmdd           " BOX_V "  hh:mm -m    " BOX_V " "),
    Line(" VOR [color] [row] [column] [text]       "
         BOX_V " yymmdd             " BOX_V "  sssss       " BOX_V " "),
    Line("      0-127  1-25    1-80                "
         BOX_V " dd-Mmm             " BOX_V "  mmmm        " BOX_V " "),
    Line("                                         "
         BOX_V " Mmm dd, yyyy       " BOX_V "  $h  $m  $s  " BOX_V " "),
    Line(" The [text] may include any characters   "
         BOX_V " dd-Mmm-yy          " BOX_V "              " BOX_V " "),
    Line(" except '>', and may include and of the  "
         BOX_V " dd Mmm yy          " BOX_V "              " BOX_V " "),
    Line(" imbedded commands listed to the right.  "
         BOX_V " Mmm                " BOX_V "              " BOX_V " "),
    Line("                                         "
         BOX_V " Mmmmmmmmm          " BOX_V "              " BOX_V " "),
    Line(" To CENTER text automatically, use only  "
         BOX_V " Mmmmmmmmm dd, yyyy " BOX_V "              " BOX_V " "),
    Line(" a capital C for [column].  If [row] is  "
         BOX_V " Ddddddddd          " BOX_V "              " BOX_V " "),
    Line(" 0 then it will be print on the current  "
         BOX_V " Ddd                " BOX_V "              " BOX_V " "),
    Line(" row, otherwise it will be located to    "
         BOX_V " yy.jjj/ jjj / yyyy " BOX_V "              " BOX_V " "),
    Line(" [row] specified.                        "
         BOX_V " @m    / @d  / @y   " BOX_V "              " BOX_V " "),
    Part("                                         \xC0" BOX_H20 "\xC1" BOX_H14 "\xD9 "),
};
// clang-format on

#undef BOX_H20
#undef BOX_H14
#undef BOX_V

// This is the fullest page with headings on the cursor's row: its lines fill rows 3 to 23, with
// the two Part steps and the Line after them making up row 22. The cursor ends on row 24, so one
// more line still fits, but a second would take row 25, where the prompt goes.
constexpr Step kPage3[] = {
    Line(),
    Heading(" VOR /FILE [text] {[>,>>] [outfile]}"),
    Line(),
    Line(),
    Line(" Redirect formatted text to a data file.  The last two parameters are optional"),
    Line(" and if used, > is used for CREATING and >> is used for APPENDING a file-- use"),
    Line(" one or the other, but not both.  [outfile] is the file to create/append to."),
    Line(),
    Heading(" VOR /REN [oldfile] [newfile]"),
    Line(),
    Line(),
    Line("         Change a file name using the date/time imbedded codes."),
    Line(),
    Line("         [oldfile] - must exist."),
    Line("         [newfile] - If a file extension (.XXX) isn't given, the extension from"),
    Line("                     the [oldfile] will be used.  Most characters are allowed  "),
    Line("                     with the exception of ' *+:;,/\\<>|?=[] '.  Only one period"),
    Line("                     is allowed for separating the file and extension. The file"),
    Line("                     name (without extension) must be less than 8 characters."),
    Line(),
    Line(" Support is added for renaming ARCHIVE files and keeping the first character"),
    Part(" of the [oldfile] extension if "),
    Part(kDayOfYearExtension),
    Line(" is given for [newfile].  This naming"),
    Line(" is popular for distrubution of BBS NET node lists."),
};

// The errorlevels here are fixed text, not taken from the code that sets them, so a change to the
// clock check has to be repeated on this page.
constexpr Step kPage4[] = {
    Line(),
    Heading(" VOR /CLOCK"),
    Line(),
    Line(),
    Line(" Check the system date/time.  Returns errorlevels depending on conditions:"),
    Line(),
    Line("                    Errorlevel 0: Year => 1992, Time > 00:00"),
    Line("                               1: Year < 1992"),
    Line("                               2: Year < 1992 AND Time = 00:00"),
};

// The two log formats shown here repeat the layouts of kRaTemplate and kFdTemplate in
// log_lines.cc, with x for the symbol. Nothing ties them together in code, so they have to be
// changed together.
constexpr Step kPage5[] = {
    Line(),
    Heading(" VOR /RA [symbol] [text] "),
    Line(),
    Line(),
    Line(" Append information to RA BBS logs.  For [symbol] use the } symbol when you "),
    Line(" want to use > in the log.  RA Log format: x dd-Mmm HH:MM:SS ProgN text.... "),
    Line(),
    Heading(" VOR /FD [symbol] [text]"),
    Line(),
    Line(),
    Line(" Append information to FD Mlr logs.  For [symbol] use the } symbol when you"),
    Line(" want to use > in the log. FD Log format: x HH:MM:SS  text................."),
    Line(),
    Heading(" VOR /FD DATE [version number of FD you are using]"),
    Line(),
    Line(),
    Line(" Append a dateline to Front Door Mailer logs."),
    Line(),
    Remark(" Please review the documentation for more information and several examples."),
};

// The position in this array is the page number less one. A sixth entry would not compile while
// kPageCount is 5, but a missing one would: it becomes an empty span, and the page shows the
// banner alone.
constexpr std::array<std::span<const Step>, kPageCount> kPages = {kPage1, kPage2, kPage3, kPage4,
                                                                  kPage5};

}  // namespace

// The span refers to the constant arrays above, which last for the whole run, so a caller may keep
// it and has nothing to free.
std::span<const Step> PageSteps(int page) {
  // The check comes before the subtraction: page 0 would otherwise turn into a huge unsigned
  // index.
  if (page < 1 || page > kPageCount) return {};
  return kPages[static_cast<std::size_t>(page - 1)];
}

}  // namespace morvenix::help
