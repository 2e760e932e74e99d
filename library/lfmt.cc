// SPDX-License-Identifier: MIT
#include "library/lfmt.h"

namespace morvenix {

Text LFmtText(std::string_view value, Integer width, Integer pad) {
  Text result;
  // The sign is tested first: a negative width cast to size_t would turn huge and pass the size
  // comparison.
  if (width > 0 && value.size() < static_cast<std::size_t>(width)) {
    // "42" in width 5 gets three pads.
    result.assign(static_cast<std::size_t>(width) - value.size(), static_cast<char>(pad & 0xFF));
  }
  result += value;
  return result;
}

Text LFmtInt(Integer value, Integer width, Integer pad) {
  return LFmtText(NumText(value), width, pad);
}

Text LFmtLong(LongInteger value, Integer width, Integer pad) {
  return LFmtText(NumText(value), width, pad);
}

}  // namespace morvenix
