// SPDX-License-Identifier: MIT
// The texts that the fault matrix converts: a small box of code page 437
// line drawings, and the same repeated past every buffer.
#ifndef MORVENIX_TESTS_E2E_FAULT_TEXTS_H_
#define MORVENIX_TESTS_E2E_FAULT_TEXTS_H_

#include <cstddef>
#include <string>

namespace morvenix::tests {

inline const std::string kBoxes = "\xc9\xcd\xcd\xbb\r\n\xba ok \xba\r\n\xc8\xcd\xcd\xbc\r\n";

inline std::string Repeated(const std::string& text, std::size_t bytes) {
  std::string repeated;
  while (repeated.size() < bytes) repeated += text;
  return repeated;
}

// Big enough for any buffering to fill and flush more than once before the
// file size limit.
inline const std::string kLongText = Repeated(kBoxes, 300000);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_E2E_FAULT_TEXTS_H_
