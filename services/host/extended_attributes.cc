// SPDX-License-Identifier: MIT
#include "services/host/extended_attributes.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstddef>
#include <string>
#include <vector>

namespace morvenix {
namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";

// The names of the extended attributes of `path` (or of `fd` when it is not
// -1); empty when it has none or they cannot be listed.
std::vector<std::string> AttributeNames(const std::string& path, int fd) {
  std::vector<std::string> names;
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size = fd >= 0 ? flistxattr(fd, nullptr, 0) : listxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return names;
    std::string list(static_cast<std::size_t>(size), '\0');
    size = fd >= 0 ? flistxattr(fd, list.data(), list.size())
                   : listxattr(path.c_str(), list.data(), list.size());
    if (size < 0 && errno == ERANGE) continue;
    if (size <= 0) return names;
    list.resize(static_cast<std::size_t>(size));
    for (std::size_t at = 0; at < list.size();) {
      std::size_t end = list.find('\0', at);
      if (end == std::string::npos) end = list.size();
      if (end > at) names.push_back(list.substr(at, end - at));
      at = end + 1;
    }
    return names;
  }
  return names;
}

bool AttributeValue(const std::string& path, const std::string& name, std::string& value) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size = getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<std::size_t>(size), '\0');
    size = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (size < 0 && errno == ERANGE) continue;
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    return true;
  }
  return false;
}

}  // namespace

void CopyExtendedAttributes(const std::string& from, int to, unsigned mode) {
  bool had_acl = false;
  for (const std::string& name : AttributeNames(from, -1)) {
    std::string value;
    if (!AttributeValue(from, name, value)) continue;
    had_acl = had_acl || name == kAccessAcl;
    (void)!fsetxattr(to, name.c_str(), value.data(), value.size(), 0);
  }
  if (!had_acl && fremovexattr(to, kAccessAcl) == 0) (void)!fchmod(to, static_cast<mode_t>(mode));
}

}  // namespace morvenix
