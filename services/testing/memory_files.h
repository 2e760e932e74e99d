// SPDX-License-Identifier: MIT
// An in-memory file system for tests: each file a name (host bytes) and its
// bytes. The names follow the same DOS rules as on the host (a name differing
// only in the case of ASCII letters means the file, the first in byte order
// when several do; wildcards in the last part count for the existence test),
// with "/" between directories; a directory exists when it was added or holds
// a file.
//
// Faults are set per file or for the whole disk, so that a test can show
// what the programs do when the host refuses: a full disk, an unreadable or
// read-only file, a name that vanishes after the existence test, a read that
// fails part way.
#ifndef MORVENIX_SERVICES_TESTING_MEMORY_FILES_H_
#define MORVENIX_SERVICES_TESTING_MEMORY_FILES_H_

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/files.h"
#include "services/testing/test_only.h"

namespace morvenix {

class MemoryFileSystem : public FileSystem {
 public:
  // --- What the test sets up ---
  void AddFile(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  // `name` without a final "/".
  void AddDirectory(const std::string& name) { directories_.insert(name); }

  // --- Faults ---
  // Every write past `bytes` in all (of all outputs together) fails with "No
  // space left on device".
  void FullAfter(std::size_t bytes) { space_ = bytes; }
  // The file cannot be opened for reading: "Permission denied".
  void MakeUnreadable(const std::string& name) { unreadable_.insert(name); }
  // The file may not be written, as a shell's `>` would find it: "Permission
  // denied" when it is to be replaced.
  void MakeReadOnly(const std::string& name) { read_only_.insert(name); }
  // The file exists for the existence test but is gone when it is opened.
  void MakeVanishing(const std::string& name) { vanishing_.insert(name); }
  // Reading the file fails with "Input/output error" after its first `bytes`.
  void FailReadAfter(const std::string& name, std::size_t bytes) { short_reads_[name] = bytes; }

  // --- What the test reads back ---
  // The bytes of the file of exactly this name, if there is one.
  std::optional<std::string> Contents(const std::string& name) const;
  // Every file's name, in byte order.
  std::vector<std::string> Names() const;

  // --- FileSystem ---
  PathKind KindOf(const std::string& path) override;
  std::vector<std::string> ListDirectory(const std::string& directory) override;
  Result<std::unique_ptr<InputFile>> OpenPath(const std::string& path,
                                              std::size_t buffer_size) override;
  Result<std::unique_ptr<OutputFile>> CreatePath(const std::string& path,
                                                 std::size_t buffer_size) override;
  Status NotFound() override;
  // Standard input and output are the files "/dev/stdin" and "/dev/stdout",
  // by the names a Linux host has for them.
  Result<std::unique_ptr<InputFile>> OpenStandardInput(std::size_t buffer_size) override;
  Result<std::unique_ptr<OutputFile>> CreateStandardOutput(std::size_t buffer_size) override;

 private:
  friend class MemoryOutputFile;
  bool IsDirectory(std::string_view name) const;

  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  std::optional<std::size_t> space_;
  std::set<std::string> unreadable_;
  std::set<std::string> read_only_;
  std::set<std::string> vanishing_;
  std::map<std::string, std::size_t> short_reads_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TESTING_MEMORY_FILES_H_
