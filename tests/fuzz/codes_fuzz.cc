// SPDX-License-Identifier: MIT
// ExpandCodes on arbitrary texts at any valid clock reading: the result equals
// a plain model of the pass rule with values worked out from the reading
// alone, no code is left in it, expanding it again changes nothing, a text
// without any of the characters codes are made of comes back unchanged, and a
// byte that no code or value holds splits the text into pieces that expand
// each on its own.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "services/clock.h"
#include "services/text.h"
#include "stamper/codes.h"
#include "stamper/snapshot.h"
#include "tests/fuzz/fuzz_input.h"

namespace morvenix {
namespace {

// Longer texts only repeat what shorter ones show, and the model is slow.
constexpr std::size_t kLongestText = 2048;

constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

std::string Format(const char* format, int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

bool Leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysIn(int month, int year) {
  static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDaysIn[month - 1] + (month == 2 && Leap(year) ? 1 : 0);
}

// The 31 codes in their order of trial, with their values at one reading,
// built straight from the reading.
struct ModelCode {
  std::string code;
  std::string value;
};

std::vector<ModelCode> ModelCodes(const ClockReading& r) {
  std::string mm = Format("%02d", r.month), dd = Format("%02d", r.day);
  std::string yyyy = Format("%04d", r.year), yy = yyyy.substr(2);
  std::string hh = Format("%02d", r.hour), mi = Format("%02d", r.minute);
  std::string ss = Format("%02d", r.second);
  std::string day = kDays[r.weekday], month = kMonths[r.month - 1];
  std::string abbreviation = month.substr(0, 3);
  std::string date_phrase = abbreviation + " " + dd + ", " + yyyy;
  int day_of_year = r.day;
  for (int m = 1; m < r.month; ++m) day_of_year += DaysIn(m, r.year);
  std::string jjj = Format("%03d", day_of_year);
  int hour12 = r.hour % 12 == 0 ? 12 : r.hour % 12;
  std::string time_phrase = Format("%2d", hour12) + ":" + mi + (r.hour >= 12 ? " pm" : " am");
  return {
      {"ddddddddd", day},
      {"ddd", day.substr(0, 3)},
      {"mm-dd-yyyy", mm + "-" + dd + "-" + yyyy},
      {"mm-dd-yy", mm + "-" + dd + "-" + yy},
      {"dd-mm-yy", dd + "-" + mm + "-" + yy},
      {"yy-mm-dd", yy + "-" + mm + "-" + dd},
      {"yyyymmdd", yyyy + mm + dd},
      {"yymmdd", yy + mm + dd},
      {"dd-mmm-yy", dd + "-" + abbreviation + "-" + yy},
      {"dd mmm yy", dd + " " + abbreviation + " " + yy},
      {"dd-mmm", dd + "-" + abbreviation},
      {"mmmmmmmmm dd, yyyy", month + " " + dd + ", " + yyyy},
      {"mmm dd, yyyy", date_phrase},
      {"mmmmmmmmm", month},
      {"yy.jjj", yy + "." + jjj},
      {"jjj", jjj},
      {"@m", mm},
      {"@d", dd},
      {"@y", yy},
      {"yyyy", yyyy},
      {"hh:mm:ss", hh + ":" + mi + ":" + ss},
      {"hh:mm -m", time_phrase},
      {"hh:mm", hh + ":" + mi},
      {"hhmmss", hh + mi + ss},
      {"hhmm", hh + mi},
      {"sssss", Format("%5d", r.hour * 3600 + r.minute * 60 + r.second)},
      {"mmmm", Format("%4d", r.hour * 60 + r.minute)},
      {"$h", hh},
      {"$m", mi},
      {"$s", ss},
      {"mmm", abbreviation},
  };
}

std::string LowerAscii(std::string t) {
  for (char& c : t) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return t;
}

bool IsCodeCharacter(char c) {
  return std::string_view("dmyjhs@$DMYJHS").find(c) != std::string_view::npos;
}

std::size_t CodeCharacters(std::string_view t) {
  std::size_t n = 0;
  for (char c : t) n += IsCodeCharacter(c);
  return n;
}

// The pass rule written out plainly: each pass looks for every code in turn
// in a fresh lower-case copy and replaces the leftmost occurrence of the first
// one found.
std::string ModelExpand(std::string text, const std::vector<ModelCode>& codes) {
  // Every value holds fewer code characters than its code, so the passes end
  // within this many.
  std::size_t passes_left = CodeCharacters(text) + 1;
  for (;;) {
    FUZZ_CHECK(passes_left-- > 0);
    std::string lower = LowerAscii(text);
    const ModelCode* found = nullptr;
    std::size_t at = std::string::npos;
    for (const ModelCode& c : codes) {
      at = lower.find(c.code);
      if (at != std::string::npos) {
        found = &c;
        break;
      }
    }
    if (!found) return text;
    text = text.substr(0, at) + found->value + text.substr(at + found->code.size());
  }
}

std::string Expanded(std::string text, const ClockSnapshot& snapshot) {
  ExpandCodes(text, snapshot);
  return text;
}

}  // namespace
}  // namespace morvenix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvenix;
  fuzz::Input in(data, size);
  ClockReading r;
  r.year = 1000 + (in.Byte() | in.Byte() << 8) % 9000;
  r.month = 1 + in.Byte() % 12;
  r.day = 1 + in.Byte() % DaysIn(r.month, r.year);
  r.weekday = in.Byte() % 7;
  r.hour = in.Byte() % 24;
  r.minute = in.Byte() % 60;
  r.second = in.Byte() % 60;
  const char separator = "|\n\x01\xFF#~"[in.Byte() % 6];
  std::string text = in.Rest();
  if (text.size() > kLongestText) text.resize(kLongestText);

  ClockSnapshot snapshot = TakeSnapshot(r);
  std::vector<ModelCode> codes = ModelCodes(r);
  for (const ModelCode& c : codes) {
    // What the pass rule's end rests on, and the separator's use below.
    FUZZ_CHECK(CodeCharacters(c.value) < CodeCharacters(c.code));
    FUZZ_CHECK(c.value.find(separator) == std::string::npos);
  }

  std::string result = Expanded(text, snapshot);
  FUZZ_CHECK(result == ModelExpand(text, codes));

  std::string lower = LowerAscii(result);
  for (const ModelCode& c : codes) FUZZ_CHECK(lower.find(c.code) == std::string::npos);
  FUZZ_CHECK(Expanded(result, snapshot) == result);

  if (CodeCharacters(text) == 0) FUZZ_CHECK(result == text);

  // No code and no value holds the separator, so nothing reaches across it.
  std::string joined;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    joined += Expanded(text.substr(start, end - start), snapshot);
    if (end == std::string::npos) break;
    joined += separator;
    start = end + 1;
  }
  FUZZ_CHECK(joined == result);
  return 0;
}
