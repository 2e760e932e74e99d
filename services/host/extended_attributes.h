// SPDX-License-Identifier: MIT
// What a new file must take over from the old one whose place it takes by
// rename, so that the result equals writing the old one in place: extended
// attributes, the access ACL among them, and inode flags. Also the
// permissions that `>` gives a new file, for one made under a private name.
//
// Every system keeps these its own way: the first three calls are defined in
// one file per system (extended_attributes_linux.cc: the attributes, the
// ACLs as the attributes system.posix_acl_access and _default, copied as
// they are so that no library is needed and an ACL's mask never turns into
// the group's own permission bits; the inode flags by FS_IOC_GETFLAGS).
#ifndef MORVENIX_SERVICES_HOST_EXTENDED_ATTRIBUTES_H_
#define MORVENIX_SERVICES_HOST_EXTENDED_ATTRIBUTES_H_

#include <sys/types.h>

#include <optional>

#include "services/host/process_only.h"

namespace morvenix {

// Gives the open file `to` every extended attribute of the open file `from`,
// but file capabilities (security.capability), which the kernel drops from a
// file that is written. After the mode: setting an access ACL sets the
// mode's group bits to its mask. Then takes an access ACL that `to` got from
// its directory's default and `from` lacks away again, putting `mode` back.
// False when one could not be set (trusted.* and security.* for a user, a
// file system without them): `to` then cannot stand for `from`.
bool CopyExtendedAttributes(int from, int to, mode_t mode);

// Gives `to` the inode flags of `from` that users may change (chattr's
// `A`, `d` and the like). False when `to` cannot have them.
bool CopyInodeFlags(int from, int to);

// The permissions that the default ACL of the directory at `directory`
// gives a file that `>` makes there: 0666 less what it leaves out; nothing
// where the directory has none, or the system no such ACLs.
std::optional<mode_t> DefaultAclMode(const char* directory);

// The permissions a file made by `>` in the directory at `directory` gets:
// those of its default ACL (DefaultAclMode), or 0666 less the umask where it
// has none. The same on every system.
mode_t NewFileModeIn(const char* directory);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_EXTENDED_ATTRIBUTES_H_
