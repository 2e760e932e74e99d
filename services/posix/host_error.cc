// SPDX-License-Identifier: MIT
#include "services/posix/host_error.h"

#include <errno.h>
#include <string.h>

namespace morvenix {

// Carries an errno value from a failed system call into words, a kind and a Status; Last has to
// come before another library call can overwrite errno.
HostError HostError::Last() { return HostError{errno}; }

Text HostError::Words() const { return code == 0 ? Text("no error") : Text(strerror(code)); }

Status::Kind HostError::Kind() const {
  switch (code) {
    case ENOENT:
      return Status::Kind::kNotFound;
    case EPIPE:
      return Status::Kind::kReaderLeft;
    case ENOSPC:
    // A spent quota is sorted with a full disk; the code kept in the Status still tells them
    // apart.
    case EDQUOT:
      return Status::Kind::kNoSpace;
    case EFBIG:
      return Status::Kind::kTooLarge;
    case EACCES:
    case EPERM:
      return Status::Kind::kRefused;
    default:
      return Status::Kind::kOther;
  }
}

Status HostError::ToStatus() const {
  return failed() ? Status::Failure(Words(), Kind(), code) : Status();
}

}  // namespace morvenix
