// SPDX-License-Identifier: MIT
// The words of a program that std::terminate ends, as the C++ runtime's own
// handler gives them, the exception's type by its mangled name.
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

namespace morvenix {
namespace {

void ThrowLengthError() { throw std::length_error("no room left"); }
void ThrowNumber() { throw 7; }

// An exception that leaves a function that may not throw ends the process
// through std::terminate.
void CallWithoutThrowing(void (*thrower)()) noexcept { thrower(); }

TEST(TerminateMessageDeathTest, NamesTheExceptionAndWhatItSays) {
  EXPECT_DEATH(CallWithoutThrowing(ThrowLengthError),
               "terminate called after throwing an instance of 'St12length_error'\n"
               "  what\\(\\):  no room left\n");
}

TEST(TerminateMessageDeathTest, AnExceptionThatIsNoStdExceptionHasNoWhat) {
  EXPECT_DEATH(CallWithoutThrowing(ThrowNumber),
               "terminate called after throwing an instance of 'i'\n");
}

TEST(TerminateMessageDeathTest, WithoutAnExceptionSaysSo) {
  EXPECT_DEATH(std::terminate(), "terminate called without an active exception\n");
}

}  // namespace
}  // namespace morvenix
