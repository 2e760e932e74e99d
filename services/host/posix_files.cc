#include "services/host/posix_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include "services/cp437.h"
#include "services/file_names.h"
#include "services/host/stream_file.h"

namespace morvenix {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// No host path holds a NUL byte; a name with one names no file.
bool HoldsNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Calls `visit` with each entry name of `directory` (code page 437 form and
// host form) until it returns true.
template <typename Visit>
bool AnyEntry(const std::string& directory, Visit visit) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                          closedir);
  if (!dir) return false;
  while (dirent* entry = readdir(dir.get())) {
    std::string host = entry->d_name;
    if (host == "." || host == "..") continue;
    if (visit(Utf8ToCp437(host), host)) return true;
  }
  return false;
}

class PosixFileSystem : public FileSystem {
 public:
  Integer FileExists(std::string_view name) override;
  std::unique_ptr<InputFile> OpenInput(std::string_view name, std::size_t buffer_size,
                                       Text& reason) override;
  std::unique_ptr<OutputFile> CreateOutput(std::string_view name, std::size_t buffer_size,
                                           Text& reason) override;
};

}  // namespace

std::string HostPath(std::string_view name) {
  // The system would take such a name only up to its NUL: another file.
  if (HoldsNul(name)) return std::string();
  std::string exact = Cp437ToUtf8(name);
  if (exact.empty() || Exists(exact)) return exact;
  NameParts parts = SplitName(exact);
  const std::string directory(parts.directory);
  std::string wanted = Utf8ToCp437(parts.last);
  std::string found;
  AnyEntry(directory, [&](const std::string& entry, const std::string& host) {
    if (!EqualIgnoringCase(entry, wanted)) return false;
    found = directory + host;
    return true;
  });
  return found.empty() ? exact : found;
}

Integer PosixFileSystem::FileExists(std::string_view name) {
  if (name.empty() || HoldsNul(name)) return kFalse;
  std::string path = Cp437ToUtf8(name);
  NameParts parts = SplitName(path);
  const std::string directory(parts.directory);
  std::string_view last = parts.last;
  if (last.find_first_of("?*") == std::string_view::npos) {
    if (IsRegularFile(path)) return kTrue;
    std::string wanted = Utf8ToCp437(last);
    return AnyEntry(directory,
                    [&](const std::string& entry, const std::string& host) {
                      return EqualIgnoringCase(entry, wanted) && IsRegularFile(directory + host);
                    })
               ? kTrue
               : kFalse;
  }
  std::string pattern = Utf8ToCp437(last);
  return AnyEntry(directory,
                  [&](const std::string& entry, const std::string& host) {
                    return WildcardMatch(pattern, entry) && IsRegularFile(directory + host);
                  })
             ? kTrue
             : kFalse;
}

std::unique_ptr<InputFile> PosixFileSystem::OpenInput(std::string_view name,
                                                      std::size_t buffer_size, Text& reason) {
  auto file = std::make_unique<StreamInput>(buffer_size);
  if (file->Open(name)) return file;
  reason = file->reason();
  return nullptr;
}

std::unique_ptr<OutputFile> PosixFileSystem::CreateOutput(std::string_view name,
                                                          std::size_t buffer_size, Text& reason) {
  auto file = std::make_unique<ReplacementFile>(buffer_size);
  if (file->Begin(name)) return file;
  reason = file->reason();
  return nullptr;
}

std::unique_ptr<FileSystem> NewPosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace morvenix
