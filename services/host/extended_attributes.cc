// SPDX-License-Identifier: MIT
#include "services/host/extended_attributes.h"

#include <sys/stat.h>

#include <optional>

namespace morvenix {

// Takes the mode from the directory's default ACL, else reads the umask by briefly setting it to
// 0.
mode_t NewFileModeIn(const char* directory) {
  if (std::optional<mode_t> inherited = DefaultAclMode(directory)) return *inherited;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace morvenix
