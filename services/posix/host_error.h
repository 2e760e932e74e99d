// SPDX-License-Identifier: MIT
// How the host layers carry the failure of a system call: its errno value,
// put into words in one place, and the Status of the file contract made
// of them.
#ifndef MORVENIX_SERVICES_POSIX_HOST_ERROR_H_
#define MORVENIX_SERVICES_POSIX_HOST_ERROR_H_

#include "services/posix/host_only.h"
#include "services/status.h"
#include "services/text.h"

namespace morvenix {

struct HostError {
  int code = 0;  // an errno value; 0 for no failure

  // The failure the last system call left in errno.
  static HostError Last();

  bool failed() const { return code != 0; }
  // The system's words for it ("No space left on device"); "no error" for
  // none.
  Text Words() const;
  // The kind of failure callers may test: the one place an errno value is
  // sorted (kOther for none and for every value not named).
  Status::Kind Kind() const;
  // Ok for none, else a failure with its kind, the errno value and its words.
  Status ToStatus() const;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_POSIX_HOST_ERROR_H_
