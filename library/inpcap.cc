// SPDX-License-Identifier: MIT
#include "library/inpcap.h"

#include "library/constants.h"

namespace morvenix {

void InpCap(Console& console, std::string_view allowed, Text& result, std::string_view when_ended) {
  for (;;) {
    int key = console.PollKey();
    // Nothing waiting: block until a key comes rather than poll again, unless
    // the caller asked for a single look at the keyboard.
    if (key == Zero && !allowed.empty()) {
      if (!console.WaitForKey()) {
        result = Text(when_ended);
        return;
      }
      continue;
    }
    // CharText keeps the low eight bits, so an extended key -s becomes 256 - s.
    result = Upper(CharText(key));
    if (allowed.empty() || Find(allowed, result) != Zero) return;
  }
}

}  // namespace morvenix
