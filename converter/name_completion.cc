// SPDX-License-Identifier: MIT
#include "converter/name_completion.h"

#include <algorithm>

#include "services/file_names.h"

namespace morvenix {

std::vector<std::string> CompleteFileName(FileSystem& files, const std::string& typed) {
  NameParts parts = SplitName(typed);
  const std::string directory(parts.directory);
  const std::string_view start = parts.last;
  std::vector<std::string> names;
  for (const std::string& entry : files.ListDirectory(directory)) {
    if (entry.compare(0, start.size(), start) != 0) continue;
    // Names starting with a dot are offered only once the typed part starts with one too.
    if (entry[0] == '.' && (start.empty() || start[0] != '.')) continue;
    std::string name = directory + entry;
    if (files.KindOf(name) == PathKind::kDirectory) name += '/';
    names.push_back(std::move(name));
  }
  // Sorting comes after the slashes are added, so they count in the order: "a.b" precedes "a/",
  // though a plain "a" would precede "a.b".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace morvenix
