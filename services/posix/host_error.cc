// SPDX-License-Identifier: MIT
#include "services/posix/host_error.h"

#include <errno.h>
#include <string.h>

namespace morvenix {

// Call it before anything else that may set errno, even a successful library call.
HostError HostError::Last() { return HostError{errno}; }

Text HostError::Words() const { return code == 0 ? Text("no error") : Text(strerror(code)); }

}  // namespace morvenix
