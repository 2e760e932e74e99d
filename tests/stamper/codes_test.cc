// SPDX-License-Identifier: MIT
#include "stamper/codes.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <random>
#include <string>

#include "services/text.h"

namespace morvenix {
namespace {

Text Expanded(Text text, const ClockReading& reading) {
  ExpandCodes(text, TakeSnapshot(reading));
  return text;
}

// One instant per weekday, chosen for the edges: midnight, noon, 1 pm and
// 9 pm, 9 am with leading zeros, 29 February in 2000 and in 1992, the last
// second of 1999, the 9-letter day and month names and the shortest ones.
const std::array<ClockReading, 7> kInstants = {
    MakeReading(1992, 3, 1, 0, 0, 0),       // Sunday, midnight
    MakeReading(2001, 1, 1, 12, 0, 0),      // Monday, noon
    MakeReading(2000, 2, 29, 13, 5, 9),     // Tuesday, 1 pm
    MakeReading(1992, 9, 9, 21, 59, 59),    // Wednesday, 9 pm
    MakeReading(1992, 3, 5, 14, 7, 9),      // Thursday
    MakeReading(1999, 12, 31, 23, 59, 59),  // Friday, last second of the year
    MakeReading(1992, 2, 29, 9, 5, 7),      // Saturday, 9 am
};

struct CodeRow {
  const char* code;
  std::array<const char*, 7> expected;  // at each of kInstants
};

// Every code of the table, in its order of trial.
const CodeRow kCodeRows[] = {
    {"ddddddddd", {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}},
    {"ddd", {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}},
    {"mm-dd-yyyy",
     {"03-01-1992", "01-01-2001", "02-29-2000", "09-09-1992", "03-05-1992", "12-31-1999",
      "02-29-1992"}},
    {"mm-dd-yy",
     {"03-01-92", "01-01-01", "02-29-00", "09-09-92", "03-05-92", "12-31-99", "02-29-92"}},
    {"dd-mm-yy",
     {"01-03-92", "01-01-01", "29-02-00", "09-09-92", "05-03-92", "31-12-99", "29-02-92"}},
    {"yy-mm-dd",
     {"92-03-01", "01-01-01", "00-02-29", "92-09-09", "92-03-05", "99-12-31", "92-02-29"}},
    {"yyyymmdd",
     {"19920301", "20010101", "20000229", "19920909", "19920305", "19991231", "19920229"}},
    {"yymmdd", {"920301", "010101", "000229", "920909", "920305", "991231", "920229"}},
    {"dd-mmm-yy",
     {"01-Mar-92", "01-Jan-01", "29-Feb-00", "09-Sep-92", "05-Mar-92", "31-Dec-99", "29-Feb-92"}},
    {"dd mmm yy",
     {"01 Mar 92", "01 Jan 01", "29 Feb 00", "09 Sep 92", "05 Mar 92", "31 Dec 99", "29 Feb 92"}},
    {"dd-mmm", {"01-Mar", "01-Jan", "29-Feb", "09-Sep", "05-Mar", "31-Dec", "29-Feb"}},
    {"mmmmmmmmm dd, yyyy",
     {"March 01, 1992", "January 01, 2001", "February 29, 2000", "September 09, 1992",
      "March 05, 1992", "December 31, 1999", "February 29, 1992"}},
    {"mmm dd, yyyy",
     {"Mar 01, 1992", "Jan 01, 2001", "Feb 29, 2000", "Sep 09, 1992", "Mar 05, 1992",
      "Dec 31, 1999", "Feb 29, 1992"}},
    {"mmmmmmmmm", {"March", "January", "February", "September", "March", "December", "February"}},
    {"yy.jjj", {"92.061", "01.001", "00.060", "92.253", "92.065", "99.365", "92.060"}},
    {"jjj", {"061", "001", "060", "253", "065", "365", "060"}},
    {"@m", {"03", "01", "02", "09", "03", "12", "02"}},
    {"@d", {"01", "01", "29", "09", "05", "31", "29"}},
    {"@y", {"92", "01", "00", "92", "92", "99", "92"}},
    {"yyyy", {"1992", "2001", "2000", "1992", "1992", "1999", "1992"}},
    {"hh:mm:ss",
     {"00:00:00", "12:00:00", "13:05:09", "21:59:59", "14:07:09", "23:59:59", "09:05:07"}},
    {"hh:mm -m",
     {"12:00 am", "12:00 pm", " 1:05 pm", " 9:59 pm", " 2:07 pm", "11:59 pm", " 9:05 am"}},
    {"hh:mm", {"00:00", "12:00", "13:05", "21:59", "14:07", "23:59", "09:05"}},
    {"hhmmss", {"000000", "120000", "130509", "215959", "140709", "235959", "090507"}},
    {"hhmm", {"0000", "1200", "1305", "2159", "1407", "2359", "0905"}},
    {"sssss", {"    0", "43200", "47109", "79199", "50829", "86399", "32707"}},
    {"mmmm", {"   0", " 720", " 785", "1319", " 847", "1439", " 545"}},
    {"$h", {"00", "12", "13", "21", "14", "23", "09"}},
    {"$m", {"00", "00", "05", "59", "07", "59", "05"}},
    {"$s", {"00", "00", "09", "59", "09", "59", "07"}},
    {"mmm", {"Mar", "Jan", "Feb", "Sep", "Mar", "Dec", "Feb"}},
};

// Letters alternately upper and lower case, the first upper: "Dd-MmM".
Text MixedCase(std::string_view code) {
  Text t(code);
  bool upper = true;
  for (char& c : t) {
    if (!std::isalpha(static_cast<unsigned char>(c))) continue;
    if (upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upper = !upper;
  }
  return t;
}

// The text between "<" and ">", so that a test sees what stays around a code.
Text Framed(std::string_view text) {
  Text framed = "<";
  framed += text;
  framed += ">";
  return framed;
}

TEST(ExpandCodesTest, EveryCodeAtEveryInstantInEveryCase) {
  EXPECT_EQ(std::size(kCodeRows), 31u);
  for (const CodeRow& row : kCodeRows) {
    for (std::size_t i = 0; i < kInstants.size(); ++i) {
      for (const Text& written : {Text(row.code), Upper(row.code), MixedCase(row.code)}) {
        // Text around the code keeps its place and its case.
        EXPECT_EQ(Expanded(Framed(written), kInstants[i]), Framed(row.expected[i]))
            << "code \"" << written << "\" at instant " << i;
      }
    }
  }
}

TEST(ExpandCodesTest, OrderOfTrialAndLaterPasses) {
  ClockReading thursday = MakeReading(1992, 3, 5, 14, 7, 9);
  struct Case {
    const char* name;
    const char* text;
    ClockReading at;
    const char* expected;
  } const cases[] = {
      {"no code", "Backup done", thursday, "Backup done"},
      {"empty text", "", thursday, ""},
      {"fragments are ordinary text", "dd mm yy hh jj ss", thursday, "dd mm yy hh jj ss"},
      {"four-digit year first is not a code", "yyyy-mm-dd", thursday, "yy92-03-05"},
      {"replacement forms a code with its neighbour", "@Ddd", MakeReading(1992, 3, 2), "03on"},
      {"time phrase followed by letters", "hh:mm -meeting", thursday, " 2:07 pmeeting"},
      {"blank after the hyphen", "hh:mm - meeting", thursday, "14:07 - meeting"},
      {"date phrase with a two-digit year", "Mmm dd, yy", thursday, "Mar dd, yy"},
      {"same code twice", "hh:mm and hh:mm", thursday, "14:07 and 14:07"},
      {"RA template", " dd-Mmm HH:MM:SS ", thursday, " 05-Mar 14:07:09 "},
      {"FD date template", "----------  Ddd @d Mmm @y, FD ", thursday,
       "----------  Thu 05 Mar 92, FD "},
      {"capital day code keeps the name's case", "DDD", MakeReading(1992, 3, 6), "Fri"},
      {"Friday is three shorter than the code", "[Ddddddddd]", MakeReading(1992, 3, 6), "[Friday]"},
      {"seconds of the ninth second", "sssss", MakeReading(1992, 3, 5, 0, 0, 9), "    9"},
      {"minutes at 01:05", "mmmm", MakeReading(1992, 3, 5, 1, 5), "  65"},
      {"time phrase at 00:10", "hh:mm -m", MakeReading(1992, 3, 5, 0, 10), "12:10 am"},
      {"day of year on 5 February", "jjj", MakeReading(1992, 2, 5), "036"},
      {"day of year on 31 December 1992", "yy.jjj", MakeReading(1992, 12, 31), "92.366"},
      {"Gregorian day of year in 2100", "jjj", MakeReading(2100, 3, 1), "060"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expanded(c.text, c.at), c.expected) << c.name;
}

// The passes as the rule states them, one code per pass, each pass lowering
// the whole text and trying the table from its first entry; a lone code's
// replacement is taken from ExpandCodes itself.
Text ExpandedPassByPass(Text text, const ClockReading& reading) {
  for (;;) {
    Text lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool replaced = false;
    for (const CodeRow& row : kCodeRows) {
      std::size_t at = lower.find(row.code);
      if (at == std::string::npos) continue;
      text.replace(at, std::string_view(row.code).size(), Expanded(row.code, reading));
      replaced = true;
      break;
    }
    if (!replaced) return text;
  }
}

TEST(ExpandCodesTest, SameAsPassByPassOnTextsOfCodesAndTheirPieces) {
  // Whole codes, pieces of codes and single characters in any case, so that
  // codes overlap, touch and form again from their replacements.
  const std::string characters = "dmyjhs@$-., :onx";
  std::mt19937 random(20240229);
  auto any = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int i = 0; i < 5000; ++i) {
    Text text;
    for (std::size_t pieces = any(8); pieces > 0; --pieces) {
      std::string_view code = kCodeRows[any(std::size(kCodeRows))].code;
      Text piece;
      switch (any(3)) {
        case 0:
          piece = code;
          break;
        case 1: {
          std::size_t from = any(code.size());
          piece = code.substr(from, 1 + any(code.size() - from));
          break;
        }
        default:
          piece = characters.substr(any(characters.size()), 1);
      }
      for (char& c : piece) {
        if (any(2) == 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      text += piece;
    }
    // Each month in turn, for the names that end in letters codes are made
    // of ("May" before "yyy"), at am and pm hours.
    int month = 1 + i % 12;
    ClockReading at = MakeReading(1990 + i % 13, month, 1 + i % 28, (i * 7) % 24, i % 60, i % 60);
    ASSERT_EQ(Expanded(text, at), ExpandedPassByPass(text, at))
        << "text \"" << text << "\" in month " << month;
  }
}

TEST(ExpandCodesTest, ExpandedTextHasNoCodeLeft) {
  ClockSnapshot s = TakeSnapshot(MakeReading(1992, 9, 9, 21, 59, 59));
  Text text = "ddddddddd mmmmmmmmm dd, yyyy hh:mm -m yy.jjj sssss mmmm @d$h";
  ExpandCodes(text, s);
  Text again = text;
  ExpandCodes(again, s);
  EXPECT_EQ(again, text);
  EXPECT_EQ(text, "Wednesday September 09, 1992  9:59 pm 92.253 79199 1319 0921");
}

}  // namespace
}  // namespace morvenix
