// SPDX-License-Identifier: MIT
// SYSDATE: the system date as people write it by hand, "Mar 05, 1992".
#ifndef MORVENIX_LIBRARY_SYSDATE_H_
#define MORVENIX_LIBRARY_SYSDATE_H_

#include <string_view>

#include "services/clock.h"
#include "services/text.h"

namespace morvenix {

// The date phrase of a date text in the form mm-dd-yyyy: the month's three-
// letter abbreviation, a blank, the two day digits, a comma, a blank and the
// four year digits, 12 characters. A month outside 1 to 12 gives no
// abbreviation (the phrase is then 9 characters).
Text SysDatePhrase(std::string_view date_text);

// The date phrase of one fresh reading of `clock`.
Text SysDate(Clock& clock);

}  // namespace morvenix

#endif  // MORVENIX_LIBRARY_SYSDATE_H_
