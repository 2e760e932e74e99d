// SPDX-License-Identifier: MIT
// File-name completion for the dialogue's prompts: the names a name typed so
// far may become, as a shell completes them.
#ifndef MORVENIX_CONVERTER_NAME_COMPLETION_H_
#define MORVENIX_CONVERTER_NAME_COMPLETION_H_

#include <string>
#include <vector>

#include "services/files.h"

namespace morvenix {

// The names that start with `typed` (host bytes, relative to the current
// directory): its directory part as typed, then each entry of that directory
// whose name starts with the rest, byte for byte, with "/" after a directory;
// names that start with "." only when the rest does. In byte order.
std::vector<std::string> CompleteFileName(FileSystem& files, const std::string& typed);

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_NAME_COMPLETION_H_
