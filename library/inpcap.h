// SPDX-License-Identifier: MIT
// INPCAP: wait for one key out of an allowed set.
#ifndef MORVENIX_LIBRARY_INPCAP_H_
#define MORVENIX_LIBRARY_INPCAP_H_

#include <string_view>

#include "services/console.h"

namespace morvenix {

// Waits (blocking, never spinning) until a key whose upper-cased one-character
// text is in `allowed` is pressed, and leaves that text in `result`. Other keys
// are taken and dropped. An extended key counts as the character 256 minus its
// scan code. An empty set returns after one poll with whatever was waiting (NUL
// when nothing). When the keyboard's input has ended, `when_ended` is the
// answer.
void InpCap(Console& console, std::string_view allowed, Text& result, std::string_view when_ended);

}  // namespace morvenix

#endif  // MORVENIX_LIBRARY_INPCAP_H_
