// SPDX-License-Identifier: MIT
#include "library/systime.h"

#include "library/constants.h"

namespace morvenix {

Text SysTimePhrase(std::string_view time_text) {
  // TextNum stops at the first colon, so this is the hour alone.
  Integer hour = TextInt(time_text);
  Text phrase = NumText(hour > 12 ? hour - 12 : hour);
  if (hour == Zero) phrase = "12";
  phrase += MidOf(time_text, Three, Three);
  phrase += hour > 11 ? " pm" : " am";
  return phrase;
}

Text SysTime(Clock& clock) { return SysTimePhrase(TimeText(clock.ReadClock())); }

}  // namespace morvenix
