// SPDX-License-Identifier: MIT
#include "services/host/posix_files.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include "services/host/stream_file.h"

namespace morvenix {
namespace {

// Supplies the host primitives that FileSystem's DOS name rules run on, using stat, readdir and
// the stream classes. The object holds no state of its own: a path is looked up afresh on each
// call, and what stays open belongs to the InputFile or OutputFile handed back. The three opening
// methods build the stream object first and then start it, so a failed start turns into null plus
// the words of its reason.
class PosixFileSystem : public FileSystem {
 public:
  PathKind KindOf(const std::string& path) override;
  std::vector<std::string> ListDirectory(const std::string& directory) override;
  std::unique_ptr<InputFile> OpenPath(const std::string& path, std::size_t buffer_size,
                                      Text& reason) override;
  std::unique_ptr<OutputFile> CreatePath(const std::string& path, std::size_t buffer_size,
                                         Text& reason) override;
  std::unique_ptr<InputFile> OpenStandardInput(std::size_t buffer_size, Text& reason) override;
};

PathKind PosixFileSystem::KindOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? PathKind::kDirectory : PathKind::kFile;
  // A look-up that the kernel refuses (a protected link, a directory that
  // may not be searched, a loop) is something there, never "missing".
  if (errno == EACCES || errno == EPERM || errno == ELOOP) return PathKind::kFile;
  // Only a failed stat gets here. For a link "a" to a missing "b", stat gives ENOENT but lstat
  // finds the link itself, so the answer is kLinkToNothing; when both fail, kMissing.
  return lstat(path.c_str(), &st) == 0 ? PathKind::kLinkToNothing : PathKind::kMissing;
}

std::vector<std::string> PosixFileSystem::ListDirectory(const std::string& directory) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                          closedir);
  if (!dir) return names;
  while (dirent* entry = readdir(dir.get())) {
    // The view points into the entry, which the next readdir may overwrite, so emplace_back makes
    // a copy.
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

std::unique_ptr<InputFile> PosixFileSystem::OpenPath(const std::string& path,
                                                     std::size_t buffer_size, Text& reason) {
  auto file = std::make_unique<StreamInput>(buffer_size);
  if (file->Open(path)) return file;
  // Taken before the return, which destroys the file and its reason with it.
  reason = file->reason();
  return nullptr;
}

std::unique_ptr<InputFile> PosixFileSystem::OpenStandardInput(std::size_t buffer_size,
                                                              Text& reason) {
  // Opening /dev/stdin on Linux would start a redirected regular file again at offset 0, and would
  // fail on a socket.
  auto file = std::make_unique<StreamInput>(buffer_size);
  if (file->OpenStandardInput()) return file;
  reason = file->reason();
  return nullptr;
}

std::unique_ptr<OutputFile> PosixFileSystem::CreatePath(const std::string& path,
                                                        std::size_t buffer_size, Text& reason) {
  auto file = std::make_unique<ReplacementFile>(buffer_size);
  // A failed Begin has already closed its descriptors and removed its temporary file, so the
  // destructor finds nothing left to undo.
  if (file->Begin(path)) return file;
  reason = file->reason();
  return nullptr;
}

}  // namespace

std::unique_ptr<FileSystem> NewPosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace morvenix
