// SPDX-License-Identifier: MIT
#include "services/host/output_target.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "services/file_names.h"

namespace morvenix {
namespace {

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The descriptor of this process that `path` names as an entry of its
// descriptor directory in /proc (which /dev/fd, /dev/stdout and the like lead
// to); -1 for a path that names none.
int DescriptorEntry(const std::string& path) {
  NameParts parts = SplitName(path);
  if (!AllDigits(parts.last)) return -1;
  std::string directory(parts.directory.empty() ? std::string_view(".") : parts.directory);
  char real[PATH_MAX];
  if (realpath(directory.c_str(), real) == nullptr) return -1;
  const std::string pid = std::to_string(getpid());
  const std::string own = "/proc/" + pid + "/fd";
  const std::string task = "/proc/" + pid + "/task/";
  std::string found = real;
  bool ours = found == own || (found.compare(0, task.size(), task) == 0 && found.size() > 3 &&
                               found.compare(found.size() - 3, 3, "/fd") == 0);
  return ours ? std::atoi(std::string(parts.last).c_str()) : -1;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  std::string directory(SplitName(path).directory);
  return directory.empty() ? std::string(".") : directory;
}

HostError ResolveOutputTarget(std::string& path, int& descriptor) {
  descriptor = -1;
  for (int hops = 0; hops < 40; ++hops) {
    descriptor = DescriptorEntry(path);
    if (descriptor >= 0) return HostError{};
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return HostError{};
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return HostError::Last();
    if (static_cast<std::size_t>(n) == link.size()) return HostError{ENAMETOOLONG};
    link.resize(static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : std::string(SplitName(path).directory) + link;
  }
  return HostError{ELOOP};
}

std::string HiddenName(const std::string& directory, std::string_view base, unsigned long& seed) {
  seed = seed * 6364136223846793005UL + 1442695040888963407UL;
  char suffix[9];
  for (int i = 0; i < 8; ++i)
    suffix[i] = "0123456789abcdefghijklmnopqrstuv"[(seed >> (i * 5 + 20)) & 31];
  suffix[8] = '\0';
  // Names stay well inside the usual 255-byte limit.
  return directory + "." + std::string(base.substr(0, 200)) + "." + suffix + "~";
}

unsigned long HiddenNameSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
}

}  // namespace morvenix
