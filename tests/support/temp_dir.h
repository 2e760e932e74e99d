// SPDX-License-Identifier: MIT
#ifndef MORVENIX_TESTS_SUPPORT_TEMP_DIR_H_
#define MORVENIX_TESTS_SUPPORT_TEMP_DIR_H_

#include <string>
#include <utility>
#include <vector>

namespace morvenix::tests {

// A fresh directory under the system's temporary directory, removed with its
// contents when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  // The entries of the directory with their contents, sorted by name.
  std::vector<std::pair<std::string, std::string>> Snapshot() const;

 private:
  std::string path_;
};

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_TEMP_DIR_H_
