// SPDX-License-Identifier: MIT
// Where an output name leads on a POSIX host, and names for new files
// beside it: symbolic links followed to the file they finally name, or to the
// open descriptor of this process that the name stands for (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N), which a redirection would write to directly.
#ifndef MORVENIX_SERVICES_HOST_OUTPUT_TARGET_H_
#define MORVENIX_SERVICES_HOST_OUTPUT_TARGET_H_

#include <string>
#include <string_view>

#include "services/posix/host_error.h"
#include "services/host/process_only.h"

namespace morvenix {

// Follows symbolic links from `path` to the file they finally name, which
// need not exist. `descriptor` becomes the open descriptor met on the way, if
// one is (the path then stops there), else -1.
HostError ResolveOutputTarget(std::string& path, int& descriptor);

// The directory of `path` for opening: up to its last "/", or ".".
std::string DirectoryOf(const std::string& path);

// A hidden name beside `base` in `directory` (empty, or ending in "/"),
// unlikely to be taken; each call with the same `seed` gives the next one.
std::string HiddenName(const std::string& directory, std::string_view base, unsigned long& seed);
// A seed that differs from run to run and from process to process.
unsigned long HiddenNameSeed();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_OUTPUT_TARGET_H_
