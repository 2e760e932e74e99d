// SPDX-License-Identifier: MIT
// INC: add one to a counter in place, wrapping as two's complement does.
#ifndef MORVENIX_LIBRARY_INC_H_
#define MORVENIX_LIBRARY_INC_H_

#include "services/text.h"

namespace morvenix {

// 32767 becomes -32768; nothing is reported.
void Inc(Integer& value);
// 2147483647 becomes -2147483648.
void IncLong(LongInteger& value);

}  // namespace morvenix

#endif  // MORVENIX_LIBRARY_INC_H_
