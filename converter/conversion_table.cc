// SPDX-License-Identifier: MIT
#include "converter/conversion_table.h"

namespace morvenix {

Text Replacement(int code) {
  // The range test must come first, since it guards the table index.
  if (code < 0 || code > 255 || kConversionMap[code] == code) return Text();
  return CharText(kConversionMap[code]);
}

}  // namespace morvenix
