// SPDX-License-Identifier: MIT
#include "stamper/codes.h"

#include <iterator>
#include <string_view>

#include "library/lfmt.h"

namespace morvenix {
namespace {

struct Code {
  std::string_view code;  // lower case, as searched for in the lower-case copy
  // What replaces it: literal characters and snapshot values, where
  //   %A DayName            %a its first 3 characters
  //   %m MonthDigits        %d DayDigits         %Y YearDigits   %y ShortYearDigits
  //   %B the month name     %b the month abbreviation (first 3 of DatePhrase)
  //   %P DatePhrase         %p DatePhrase from its 4th character (" 05, 1992")
  //   %j DayOfYear, 3 digits with zeros in front
  //   %H HourDigits         %M MinuteDigits      %S SecondDigits
  //   %T TimePhrase
  //   %s seconds since midnight, 5 wide   %i minutes since midnight, 4 wide
  std::string_view replacement;
};

// The order of trial: a longer code always comes before every shorter code
// that it contains.
constexpr Code kCodes[] = {
    {"ddddddddd", "%A"},             //  1
    {"ddd", "%a"},                   //  2
    {"mm-dd-yyyy", "%m-%d-%Y"},      //  3
    {"mm-dd-yy", "%m-%d-%y"},        //  4
    {"dd-mm-yy", "%d-%m-%y"},        //  5
    {"yy-mm-dd", "%y-%m-%d"},        //  6
    {"yyyymmdd", "%Y%m%d"},          //  7
    {"yymmdd", "%y%m%d"},            //  8
    {"dd-mmm-yy", "%d-%b-%y"},       //  9
    {"dd mmm yy", "%d %b %y"},       // 10
    {"dd-mmm", "%d-%b"},             // 11
    {"mmmmmmmmm dd, yyyy", "%B%p"},  // 12
    {"mmm dd, yyyy", "%P"},          // 13
    {"mmmmmmmmm", "%B"},             // 14
    {"yy.jjj", "%y.%j"},             // 15
    {"jjj", "%j"},                   // 16
    {"@m", "%m"},                    // 17
    {"@d", "%d"},                    // 18
    {"@y", "%y"},                    // 19
    {"yyyy", "%Y"},                  // 20
    {"hh:mm:ss", "%H:%M:%S"},        // 21
    {"hh:mm -m", "%T"},              // 22
    {"hh:mm", "%H:%M"},              // 23
    {"hhmmss", "%H%M%S"},            // 24
    {"hhmm", "%H%M"},                // 25
    {"sssss", "%s"},                 // 26
    {"mmmm", "%i"},                  // 27
    {"$h", "%H"},                    // 28
    {"$m", "%M"},                    // 29
    {"$s", "%S"},                    // 30
    {"mmm", "%b"},                   // 31
};
static_assert(std::size(kCodes) == 31);

Text Value(char field, const ClockSnapshot& s) {
  switch (field) {
    case 'A':
      return s.DayName;
    case 'a':
      return LeftOf(s.DayName, 3);
    case 'm':
      return s.MonthDigits;
    case 'd':
      return s.DayDigits;
    case 'Y':
      return s.YearDigits;
    case 'y':
      return s.ShortYearDigits;
    case 'B':
      return MonthName(s);
    case 'b':
      return LeftOf(s.DatePhrase, 3);
    case 'P':
      return s.DatePhrase;
    case 'p':
      return MidOf(s.DatePhrase, 4);
    case 'j':
      return LFmtInt(DayOfYear(s), 3, '0');
    case 'H':
      return s.HourDigits;
    case 'M':
      return s.MinuteDigits;
    case 'S':
      return s.SecondDigits;
    case 'T':
      return s.TimePhrase;
    case 's':
      return LFmtLong(
          TextNum(s.HourDigits) * 3600 + TextNum(s.MinuteDigits) * 60 + TextNum(s.SecondDigits), 5,
          ' ');
    case 'i':
      return LFmtInt(static_cast<Integer>(TextInt(s.HourDigits) * 60 + TextInt(s.MinuteDigits)), 4,
                     ' ');
  }
  return Text();
}

Text Replacement(const Code& code, const ClockSnapshot& s) {
  Text result;
  std::string_view r = code.replacement;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i] == '%' && i + 1 < r.size()) {
      result += Value(r[++i], s);
    } else {
      result += r[i];
    }
  }
  return result;
}

}  // namespace

void ExpandCodes(Text& working, const ClockSnapshot& snapshot) {
  // Each pass replaces the leftmost occurrence of the first code of the table
  // that occurs anywhere. The codes tried in vain before it occur nowhere, and
  // stay so afterwards except where an occurrence overlaps the replacement,
  // so later passes look for them there only. Every replacement holds fewer
  // of the letters that codes are made of than the code it replaces, so the
  // passes always come to an end.
  Text lower = Lower(working);
  std::size_t absent = 0;  // codes before this one occur only across the span
  std::size_t span_begin = 0;
  std::size_t span_end = 0;
  for (;;) {
    std::size_t index = std::size(kCodes);
    std::size_t at = Text::npos;
    for (std::size_t i = 0; i < absent && at == Text::npos; ++i) {
      std::string_view code = kCodes[i].code;
      std::size_t from = span_begin + 1 > code.size() ? span_begin + 1 - code.size() : 0;
      std::size_t found =
          std::string_view(lower).substr(from, span_end + code.size() - 1 - from).find(code);
      if (found != std::string_view::npos) {
        index = i;
        at = from + found;
      }
    }
    for (std::size_t i = absent; i < std::size(kCodes) && at == Text::npos; ++i) {
      at = lower.find(kCodes[i].code);
      index = i;
    }
    if (at == Text::npos) return;

    const Code& code = kCodes[index];
    Text replacement = Replacement(code, snapshot);
    working.replace(at, code.code.size(), replacement);
    lower.replace(at, code.code.size(), Lower(replacement));
    absent = index;
    span_begin = at;
    span_end = at + replacement.size();
  }
}

}  // namespace morvenix
