// SPDX-License-Identifier: MIT
// LFMT: right-align a value in a field by putting pad characters on its left.
#ifndef MORVENIX_LIBRARY_LFMT_H_
#define MORVENIX_LIBRARY_LFMT_H_

#include <string_view>

#include "services/text.h"

namespace morvenix {

// The decimal text of `value` (as NumText gives it) with width minus its length
// copies of the character of the low 8 bits of `pad` in front; a text as wide
// as the field or wider, and any width of 0 or less, give the bare text. The
// pad goes in front of a minus sign: LFmtInt(-5, 4, '0') is "00-5".
Text LFmtInt(Integer value, Integer width, Integer pad);
Text LFmtLong(LongInteger value, Integer width, Integer pad);
// The same for a text, which is never cut.
Text LFmtText(std::string_view value, Integer width, Integer pad);

}  // namespace morvenix

#endif  // MORVENIX_LIBRARY_LFMT_H_
