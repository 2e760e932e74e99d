// SPDX-License-Identifier: MIT
#include "tests/support/working_directory.h"

#include <filesystem>
#include <system_error>

namespace morvenix::tests {

// Remembers the current directory before moving the whole process; the destructor goes back with
// the non-throwing call, ignoring a failure.
WorkingDirectory::WorkingDirectory(const std::string& path)
    : saved_(std::filesystem::current_path()) {
  std::filesystem::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(saved_, ignored);
}

}  // namespace morvenix::tests
