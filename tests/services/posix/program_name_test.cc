// SPDX-License-Identifier: MIT
// ProgramName on a POSIX host: the last part of the name the process was
// started by, which the test runner gives as a whole path.
#include <gtest/gtest.h>

#include "services/process.h"

namespace morvenix {
namespace {

TEST(ProgramNameTest, IsTheLastPartOfTheNameStartedBy) {
  EXPECT_EQ(ProgramName(), "posix_test");
  EXPECT_EQ(ProgramName().data(), ProgramName().data()) << "the same on every call";
}

}  // namespace
}  // namespace morvenix
