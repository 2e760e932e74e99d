// SPDX-License-Identifier: MIT
// HostError is where an errno value becomes the Status of the file contract:
// the value kept, the system's words beside it, and no failure for none.
#include "services/posix/host_error.h"

#include <errno.h>
#include <gtest/gtest.h>

namespace morvenix {
namespace {

TEST(HostErrorTest, GivesTheStatusOfItsErrnoValue) {
  struct Case {
    int code;
    bool ok;
    const char* words;
  } const cases[] = {
      {0, true, ""},
      {ENOENT, false, "No such file or directory"},
      {ENOSPC, false, "No space left on device"},
      {EPIPE, false, "Broken pipe"},
  };
  for (const Case& c : cases) {
    Status status = HostError{c.code}.ToStatus();
    EXPECT_EQ(status.ok(), c.ok) << c.code;
    EXPECT_EQ(status.code(), c.code) << c.code;
    EXPECT_EQ(status.words(), c.words) << c.code;
  }
}

TEST(HostErrorTest, LastTakesTheValueErrnoHolds) {
  errno = EACCES;
  Status status = HostError::Last().ToStatus();
  EXPECT_EQ(status.code(), EACCES);
  EXPECT_EQ(status.words(), "Permission denied");
}

}  // namespace
}  // namespace morvenix
