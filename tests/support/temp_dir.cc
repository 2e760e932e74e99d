// SPDX-License-Identifier: MIT
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace morvenix::tests {

// Makes a uniquely named directory, lets tests write, read and list files in it by bare name, and
// removes the tree at the end. Paths are built from the one name fixed at construction.
TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/morvenix-XXXXXX";
  // mkdtemp() fills in the X's in place, so the pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only folders behind; make them writable to remove them.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // A folder gets its owner rights here before the iterator steps into it.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(File(name), std::ios::binary) << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Looks one level deep: a folder shows as "<dir>" whatever it holds. Directory order is
// unspecified, so the sort is what lets two snapshots be compared directly.
std::vector<std::pair<std::string, std::string>> TempDir::Snapshot() const {
  std::vector<std::pair<std::string, std::string>> entries;
  for (auto& entry : std::filesystem::directory_iterator(path_)) {
    std::string name = entry.path().filename().string();
    entries.emplace_back(name, entry.is_regular_file() ? Read(name) : std::string("<dir>"));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace morvenix::tests
