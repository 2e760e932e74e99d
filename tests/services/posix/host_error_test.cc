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

// Callers tell failures apart by their kind alone, so each kind a caller acts
// on must come from the errno values that mean it, and no other.
TEST(HostErrorTest, SortsItsErrnoValueIntoTheKindCallersTest) {
  struct Case {
    int code;
    Status::Kind kind;
  } const cases[] = {
      {ENOENT, Status::Kind::kNotFound}, {EPIPE, Status::Kind::kReaderLeft},
      {ENOSPC, Status::Kind::kNoSpace},  {EDQUOT, Status::Kind::kNoSpace},
      {EFBIG, Status::Kind::kTooLarge},  {EACCES, Status::Kind::kRefused},
      {EPERM, Status::Kind::kRefused},   {EIO, Status::Kind::kOther},
      {EISDIR, Status::Kind::kOther},    {ENOTDIR, Status::Kind::kOther},
  };
  for (const Case& c : cases) {
    Status status = HostError{c.code}.ToStatus();
    EXPECT_EQ(status.kind(), c.kind) << c.code;
    EXPECT_EQ(status.IsNotFound(), c.kind == Status::Kind::kNotFound) << c.code;
    EXPECT_EQ(status.IsReaderLeft(), c.kind == Status::Kind::kReaderLeft) << c.code;
    EXPECT_EQ(status.IsNoSpace(), c.kind == Status::Kind::kNoSpace) << c.code;
    EXPECT_EQ(status.IsTooLarge(), c.kind == Status::Kind::kTooLarge) << c.code;
    EXPECT_EQ(status.IsRefused(), c.kind == Status::Kind::kRefused) << c.code;
  }
  Status ok = HostError{}.ToStatus();
  EXPECT_FALSE(ok.IsNotFound() || ok.IsReaderLeft() || ok.IsNoSpace() || ok.IsTooLarge() ||
               ok.IsRefused());
}

TEST(HostErrorTest, LastTakesTheValueErrnoHolds) {
  errno = EACCES;
  Status status = HostError::Last().ToStatus();
  EXPECT_EQ(status.code(), EACCES);
  EXPECT_EQ(status.words(), "Permission denied");
}

}  // namespace
}  // namespace morvenix
