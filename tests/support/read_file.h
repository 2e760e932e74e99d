// SPDX-License-Identifier: MIT
#ifndef MORVENIX_TESTS_SUPPORT_READ_FILE_H_
#define MORVENIX_TESTS_SUPPORT_READ_FILE_H_

#include <fstream>
#include <sstream>
#include <string>

namespace morvenix::tests {

// A file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_READ_FILE_H_
