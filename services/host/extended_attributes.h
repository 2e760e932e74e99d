// SPDX-License-Identifier: MIT
// The extended attributes of files on a POSIX host, the access ACL among
// them (system.posix_acl_access), for a new file that takes an old one's
// place. Copied as the attributes they are, so that no library is needed and
// an ACL's mask never turns into the group's own permission bits.
#ifndef MORVENIX_SERVICES_HOST_EXTENDED_ATTRIBUTES_H_
#define MORVENIX_SERVICES_HOST_EXTENDED_ATTRIBUTES_H_

#include <string>

#include "services/host/process_only.h"

namespace morvenix {

// Gives the open file `to` every extended attribute of the file at `from`
// that it may set (the system refuses some to users: trusted.*, security.*);
// those it may not are left out without a word. After the mode: setting an
// access ACL sets the mode's group bits to its mask. Then takes an access ACL
// that `to` got from its directory's default and `from` lacks away again,
// putting `mode` back.
void CopyExtendedAttributes(const std::string& from, int to, unsigned mode);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_EXTENDED_ATTRIBUTES_H_
