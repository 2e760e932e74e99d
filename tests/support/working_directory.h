// SPDX-License-Identifier: MIT
#ifndef MORVENIX_TESTS_SUPPORT_WORKING_DIRECTORY_H_
#define MORVENIX_TESTS_SUPPORT_WORKING_DIRECTORY_H_

#include <filesystem>
#include <string>

namespace morvenix::tests {

// The process's working directory moved to `path` for the object's life and
// put back when it goes: for tests that hand relative names to code that
// cannot hold every byte of an absolute one. Throws when `path` cannot be
// entered.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_WORKING_DIRECTORY_H_
