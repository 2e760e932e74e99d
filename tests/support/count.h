// SPDX-License-Identifier: MIT
#ifndef MORVENIX_TESTS_SUPPORT_COUNT_H_
#define MORVENIX_TESTS_SUPPORT_COUNT_H_

#include <string>

namespace morvenix::tests {

// How often `part` stands in `text`, overlapping ones counted too.
inline int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_COUNT_H_
