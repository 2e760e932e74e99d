// SPDX-License-Identifier: MIT
#include "services/host/posix_files.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include "services/host/replacement_file.h"
#include "services/host/stream_file.h"
#include "services/posix/host_error.h"

namespace morvenix {
namespace {

// The look-ups alone: what opens, reads and writes files is left out, and
// with it the code of stream_file.h.
class PosixLookUps : public FileSystem {
 public:
  PathKind KindOf(const std::string& path) override;
  std::vector<std::string> ListDirectory(const std::string& directory) override;
  Result<std::unique_ptr<InputFile>> OpenPath(const std::string&, std::size_t) override {
    return NotOpened();
  }
  Result<std::unique_ptr<OutputFile>> CreatePath(const std::string&, std::size_t) override {
    return NotOpened();
  }
  Result<std::unique_ptr<InputFile>> OpenStandardInput(std::size_t) override { return NotOpened(); }
  Result<std::unique_ptr<OutputFile>> CreateStandardOutput(std::size_t) override {
    return NotOpened();
  }
  // Built from the error number itself, not from errno, so it gives the same status whatever call
  // came before it.
  Status NotFound() override { return HostError{ENOENT}.ToStatus(); }

 private:
  // The four opening calls end here without looking at their arguments, so even a name that does
  // not exist gives ENOTSUP, not ENOENT.
  static Status NotOpened() { return HostError{ENOTSUP}.ToStatus(); }
};

// Inherits KindOf, ListDirectory and NotFound unchanged, so both kinds of file system judge names
// alike.
class PosixFileSystem : public PosixLookUps {
 public:
  Result<std::unique_ptr<InputFile>> OpenPath(const std::string& path,
                                              std::size_t buffer_size) override;
  Result<std::unique_ptr<OutputFile>> CreatePath(const std::string& path,
                                                 std::size_t buffer_size) override;
  Result<std::unique_ptr<InputFile>> OpenStandardInput(std::size_t buffer_size) override;
  // Descriptor 1 by its name, which goes through the rules of any output
  // (written directly, never replaced).
  Result<std::unique_ptr<OutputFile>> CreateStandardOutput(std::size_t buffer_size) override {
    // OpenOutputTarget finds this process's own descriptor behind the name and writes through a
    // duplicate, which shares its offset and flags: output after `>>` still appends.
    return CreatePath("/dev/stdout", buffer_size);
  }
};

PathKind PosixLookUps::KindOf(const std::string& path) {
  struct stat st {};
  // stat follows links: a link to a directory counts as a directory, and a pipe or device as a
  // file.
  if (stat(path.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? PathKind::kDirectory : PathKind::kFile;
  // A look-up that the kernel refuses (a protected link, a directory that
  // may not be searched, a loop) is something there, never "missing".
  if (errno == EACCES || errno == EPERM || errno == ELOOP) return PathKind::kFile;
  // lstat looks at the name itself. For a link whose target is gone, stat fails with ENOENT but
  // lstat succeeds, giving kLinkToNothing.
  return lstat(path.c_str(), &st) == 0 ? PathKind::kLinkToNothing : PathKind::kMissing;
}

std::vector<std::string> PosixLookUps::ListDirectory(const std::string& directory) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                          closedir);
  // A directory that cannot be opened gives the same empty list as one without entries.
  if (!dir) return names;
  while (dirent* entry = readdir(dir.get())) {
    // The view points into the entry, which the next readdir may overwrite; emplace_back makes the
    // copy that lasts. Names keep the order readdir gives, unsorted.
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

Result<std::unique_ptr<InputFile>> PosixFileSystem::OpenPath(const std::string& path,
                                                             std::size_t buffer_size) {
  auto file = std::make_unique<StreamInput>(buffer_size);
  if (Status opened = file->Open(path); !opened.ok()) return opened;
  return file;
}

Result<std::unique_ptr<InputFile>> PosixFileSystem::OpenStandardInput(std::size_t buffer_size) {
  auto file = std::make_unique<StreamInput>(buffer_size);
  if (Status opened = file->OpenStandardInput(); !opened.ok()) return opened;
  return file;
}

Result<std::unique_ptr<OutputFile>> PosixFileSystem::CreatePath(const std::string& path,
                                                                std::size_t buffer_size) {
  // If Begin fails, the destructor runs Abandon, which removes a hidden file already made. After
  // success the caller must still reach Commit, since a file dropped before it is abandoned the
  // same way.
  auto file = std::make_unique<ReplacementFile>(buffer_size);
  if (Status begun = file->Begin(path); !begun.ok()) return begun;
  return file;
}

}  // namespace

// The one place that makes a PosixFileSystem, and so what ties a program to StreamInput and
// ReplacementFile.
std::unique_ptr<FileSystem> NewPosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

std::unique_ptr<FileSystem> NewPosixLookUps() { return std::make_unique<PosixLookUps>(); }

}  // namespace morvenix
