// SPDX-License-Identifier: MIT
// The conversion's rules read literally, as the tests' measure: take lines up
// to each CR (dropping a LF right after it), convert every byte of the line
// by the table, write it with CR LF, until no byte is left.
#ifndef MORVENIX_TESTS_SUPPORT_REFERENCE_CONVERSION_H_
#define MORVENIX_TESTS_SUPPORT_REFERENCE_CONVERSION_H_

#include <string>

#include "converter/conversion_table.h"

namespace morvenix::tests {

inline std::string ReferenceConversion(const std::string& in) {
  std::string out;
  std::size_t at = 0;
  while (at < in.size()) {
    std::string line;
    while (at < in.size() && in[at] != '\r') line += in[at++];
    if (at < in.size()) {
      ++at;
      if (at < in.size() && in[at] == '\n') ++at;
    }
    for (char& c : line) c = static_cast<char>(kConversionMap[static_cast<unsigned char>(c)]);
    out += line + "\r\n";
  }
  return out;
}

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_REFERENCE_CONVERSION_H_
