// SPDX-License-Identifier: MIT
// SYSTIME: the system time on the 12-hour clock, "9:05 am".
#ifndef MORVENIX_LIBRARY_SYSTIME_H_
#define MORVENIX_LIBRARY_SYSTIME_H_

#include <string_view>

#include "services/clock.h"
#include "services/text.h"

namespace morvenix {

// The time phrase of a time text in the form hh:mm:ss: the hour 1 to 12
// without a leading zero (hour 0 shows as 12), the colon and two minute
// digits, then " am" for hours 0 to 11 or " pm" for 12 to 23. Seconds are not
// shown. 7 characters for hours 1 to 9 on the 12-hour clock, else 8.
Text SysTimePhrase(std::string_view time_text);

// The time phrase of one fresh reading of `clock`.
Text SysTime(Clock& clock);

}  // namespace morvenix

#endif  // MORVENIX_LIBRARY_SYSTIME_H_
