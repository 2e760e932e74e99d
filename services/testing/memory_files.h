// An in-memory file system for tests: each file a name and its bytes. The
// names follow the same DOS rules as on the host (a name differing only in
// case means the file, wildcards in the last part count for the existence
// test), with "/" between directories; a directory exists when it was added
// or holds a file.
#ifndef MORVENIX_SERVICES_TESTING_MEMORY_FILES_H_
#define MORVENIX_SERVICES_TESTING_MEMORY_FILES_H_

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

  // --- What the test reads back ---
  // The bytes of the file of exactly this name, if there is one.
  std::optional<std::string> Contents(const std::string& name) const;
  // Every file's name, in byte order.
  std::vector<std::string> Names() const;

  // --- FileSystem ---
  Integer FileExists(std::string_view name) override;
  std::unique_ptr<InputFile> OpenInput(std::string_view name, std::size_t buffer_size,
                                       Text& reason) override;
  std::unique_ptr<OutputFile> CreateOutput(std::string_view name, std::size_t buffer_size,
                                           Text& reason) override;

 private:
  friend class MemoryOutputFile;
  bool IsDirectory(std::string_view name) const;
  // The stored name a name means: itself, else the first file of its
  // directory whose name differs only in case; nothing for neither.
  std::optional<std::string> Resolve(std::string_view name) const;

  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TESTING_MEMORY_FILES_H_
