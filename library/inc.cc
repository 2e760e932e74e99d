// SPDX-License-Identifier: MIT
#include "library/inc.h"

#include <cstdint>

#include "library/constants.h"

namespace morvenix {

void Inc(Integer& value) {
  // Taken as unsigned, -1 counts as 65535, and the sum 65536 narrows back to 0.
  value = static_cast<Integer>(static_cast<std::uint16_t>(value) + static_cast<std::uint16_t>(One));
}

void IncLong(LongInteger& value) {
  // Unsigned addition wraps, where signed overflow would be undefined.
  value = static_cast<LongInteger>(static_cast<std::uint32_t>(value) + 1u);
}

}  // namespace morvenix
