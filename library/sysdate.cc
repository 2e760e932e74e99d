// SPDX-License-Identifier: MIT
#include "library/sysdate.h"

#include "library/constants.h"

namespace morvenix {
namespace {

constexpr std::string_view kMonthAbbreviations = "JanFebMarAprMayJunJulAugSepOctNovDec";

}  // namespace

Text SysDatePhrase(std::string_view date_text) {
  Integer month = TextInt(LeftOf(date_text, Two));
  Text phrase;
  // A month out of range lands outside the abbreviations, which MidOf answers
  // with the empty text.
  if (month >= One) {
    phrase = MidOf(kMonthAbbreviations, static_cast<Integer>(month * Three - Two), Three);
  }
  phrase += SpaceChar;
  phrase += MidOf(date_text, Four, Two);
  phrase += ",";
  phrase += SpaceChar;
  phrase += RightOf(date_text, Four);
  return phrase;
}

Text SysDate(Clock& clock) { return SysDatePhrase(DateText(clock.ReadClock())); }

}  // namespace morvenix
