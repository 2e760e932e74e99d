// SPDX-License-Identifier: MIT
#include "services/host/extended_attributes.h"

#include <errno.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvenix {
namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";
// The kernel removes it when a file is written: new content never has it.
constexpr std::string_view kCapabilities = "security.capability";

// The names of the extended attributes of `fd`; empty when it has none or
// they cannot be listed.
std::vector<std::string> AttributeNames(int fd) {
  std::vector<std::string> names;
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size = flistxattr(fd, nullptr, 0);
    if (size <= 0) return names;
    std::string list(static_cast<std::size_t>(size), '\0');
    size = flistxattr(fd, list.data(), list.size());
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

bool AttributeValue(int fd, const char* name, std::string& value) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size = fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<std::size_t>(size), '\0');
    size = fgetxattr(fd, name, value.data(), value.size());
    if (size < 0 && errno == ERANGE) continue;
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    return true;
  }
  return false;
}

// The flags chattr may change; the rest belong to the file system.
constexpr unsigned kUserFlags = FS_FL_USER_MODIFIABLE;

}  // namespace

bool CopyExtendedAttributes(int from, int to, mode_t mode) {
  bool had_acl = false;
  bool all = true;
  for (const std::string& name : AttributeNames(from)) {
    if (name == kCapabilities) continue;
    std::string value;
    if (!AttributeValue(from, name.c_str(), value)) {
      all = false;
      continue;
    }
    had_acl = had_acl || name == kAccessAcl;
    if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) all = false;
  }
  if (!had_acl && fremovexattr(to, kAccessAcl) == 0) (void)!fchmod(to, mode);
  return all;
}

bool CopyInodeFlags(int from, int to) {
  int old_flags = 0;
  if (ioctl(from, FS_IOC_GETFLAGS, &old_flags) != 0) return true;  // none to keep
  int new_flags = 0;
  if (ioctl(to, FS_IOC_GETFLAGS, &new_flags) != 0) return (old_flags & kUserFlags) == 0;
  int wanted = static_cast<int>((static_cast<unsigned>(new_flags) & ~kUserFlags) |
                                (static_cast<unsigned>(old_flags) & kUserFlags));
  if (wanted == new_flags) return true;
  return ioctl(to, FS_IOC_SETFLAGS, &wanted) == 0;
}

std::optional<mode_t> DefaultAclMode(const char* directory) {
  std::string acl(1024, '\0');
  ssize_t size = getxattr(directory, kDefaultAcl, acl.data(), acl.size());
  if (size < 0 && errno == ERANGE) {
    size = getxattr(directory, kDefaultAcl, nullptr, 0);
    if (size > 0) acl.assign(static_cast<std::size_t>(size), '\0');
    size = size > 0 ? getxattr(directory, kDefaultAcl, acl.data(), acl.size()) : -1;
  }
  acl.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (acl.size() < 4) return std::nullopt;
  // The kernel's ACL layout: a 4-byte version, then entries of a 16-bit
  // tag, 16-bit permissions and a 32-bit id. The owner, the mask (else the
  // owning group) and others limit the new file's 0666.
  unsigned user = 0, group = 0, mask = 8, other = 0;
  for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
    std::uint16_t tag = 0, perm = 0;
    std::memcpy(&tag, acl.data() + at, 2);
    std::memcpy(&perm, acl.data() + at + 2, 2);
    if (tag == 0x01) user = perm & 7;
    if (tag == 0x04) group = perm & 7;
    if (tag == 0x10) mask = perm & 7;
    if (tag == 0x20) other = perm & 7;
  }
  unsigned group_bits = mask == 8 ? group : mask;
  return static_cast<mode_t>(0666 & ((user << 6) | (group_bits << 3) | other));
}

}  // namespace morvenix
