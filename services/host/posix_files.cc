#include "services/host/posix_files.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include "services/file_names.h"
#include "services/host/stream_file.h"

namespace morvenix {
namespace {

// Exists and is no directory, links followed.
bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// No host path holds a NUL byte; a name with one names no file.
bool HoldsNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Calls `visit` with each entry name of `directory` (host bytes).
template <typename Visit>
void EachEntry(const std::string& directory, Visit visit) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                          closedir);
  if (!dir) return;
  while (dirent* entry = readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    visit(name);
  }
}

// The entry of `directory` whose name differs from `wanted` only in the case
// of ASCII letters, the first in byte order when several do; empty for none.
std::string CaseMatch(const std::string& directory, std::string_view wanted) {
  std::string found;
  EachEntry(directory, [&](std::string_view entry) {
    if (EqualIgnoringCase(entry, wanted) && (found.empty() || entry < found)) {
      found = std::string(entry);
    }
  });
  return found;
}

class PosixFileSystem : public FileSystem {
 public:
  Integer FileExists(const FileName& name) override;
  std::unique_ptr<InputFile> OpenInput(const FileName& name, std::size_t buffer_size,
                                       Text& reason) override;
  std::unique_ptr<OutputFile> CreateOutput(const FileName& name, std::size_t buffer_size,
                                           Text& reason) override;
};

}  // namespace

std::string HostPath(const FileName& name) {
  const std::string& exact = name.host;
  // The system would take such a name only up to its NUL: another file.
  if (HoldsNul(exact)) return std::string();
  if (exact.empty() || Exists(exact)) return exact;
  NameParts parts = SplitName(exact);
  const std::string directory(parts.directory);
  std::string found = CaseMatch(directory, parts.last);
  return found.empty() ? exact : directory + found;
}

Integer PosixFileSystem::FileExists(const FileName& name) {
  const std::string& path = name.host;
  if (path.empty() || HoldsNul(path)) return kFalse;
  NameParts parts = SplitName(path);
  const std::string directory(parts.directory);
  std::string_view last = parts.last;
  if (last.find_first_of("?*") == std::string_view::npos) {
    return IsFile(HostPath(name)) ? kTrue : kFalse;
  }
  bool any = false;
  EachEntry(directory, [&](std::string_view entry) {
    any = any || (WildcardMatch(last, entry) && IsFile(directory + std::string(entry)));
  });
  return any ? kTrue : kFalse;
}

std::unique_ptr<InputFile> PosixFileSystem::OpenInput(const FileName& name, std::size_t buffer_size,
                                                      Text& reason) {
  std::string path = HostPath(name);
  auto file = std::make_unique<StreamInput>(buffer_size);
  if (!path.empty() && file->Open(path)) return file;
  reason = path.empty() ? HostError{ENOENT}.Words() : file->reason();
  return nullptr;
}

std::unique_ptr<OutputFile> PosixFileSystem::CreateOutput(const FileName& name,
                                                          std::size_t buffer_size, Text& reason) {
  auto file = std::make_unique<ReplacementFile>(buffer_size);
  if (file->Begin(HostPath(name))) return file;
  reason = file->reason();
  return nullptr;
}

std::unique_ptr<FileSystem> NewPosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace morvenix
