// SPDX-License-Identifier: MIT
#include "services/files.h"

namespace morvenix {
namespace {

// Turns a name into a host path by the DOS rules and hands it to the host's primitives. OpenInput
// and CreateOutput go through PathOf and take its empty result as not found, so a name with a NUL
// never reaches OpenPath or CreatePath. FileExists asks PathOf too, unless the last part holds a
// wildcard.
bool HoldsNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

}  // namespace

std::string FileSystem::PathOf(const FileName& name) {
  const std::string& exact = name.host_bytes;
  if (HoldsNul(exact)) return std::string();
  // A link to nothing is not kMissing, so it keeps its own path and no other spelling is sought.
  if (exact.empty() || KindOf(exact) != PathKind::kMissing) return exact;
  NameParts parts = SplitName(exact);
  const std::string directory(parts.directory);
  std::string found;
  for (const std::string& entry : ListDirectory(directory)) {
    // The listing has no order, so the smallest match is kept: for "a.txt", entries "A.txt" and
    // "A.TXT" give "A.TXT".
    if (EqualIgnoringCase(entry, parts.last) && (found.empty() || entry < found)) found = entry;
  }
  return found.empty() ? exact : directory + found;
}

Integer FileSystem::FileExists(const FileName& name) {
  const std::string& path = name.host_bytes;
  if (path.empty() || HoldsNul(path)) return kFalse;
  NameParts parts = SplitName(path);
  if (parts.last.find_first_of("?*") == std::string_view::npos) {
    return KindOf(PathOf(name)) == PathKind::kFile ? kTrue : kFalse;
  }
  const std::string directory(parts.directory);
  for (const std::string& entry : ListDirectory(directory)) {
    if (WildcardMatch(parts.last, entry) && KindOf(directory + entry) == PathKind::kFile) {
      return kTrue;
    }
  }
  return kFalse;
}

Result<std::unique_ptr<InputFile>> FileSystem::OpenInput(const FileName& name,
                                                         std::size_t buffer_size) {
  std::string path = PathOf(name);
  if (path.empty()) return NotFound();
  return OpenPath(path, buffer_size);
}

Result<std::unique_ptr<OutputFile>> FileSystem::CreateOutput(const FileName& name,
                                                             std::size_t buffer_size) {
  std::string path = PathOf(name);
  if (path.empty()) return NotFound();
  return CreatePath(path, buffer_size);
}

}  // namespace morvenix
