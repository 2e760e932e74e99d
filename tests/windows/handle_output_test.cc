// SPDX-License-Identifier: MIT
#include "services/windows/handle_output.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/windows/std_handle.h"

namespace morvenix {
namespace {

using tests::PipedStdHandle;

TEST(HandleOutputTest, RedirectedOutputGetsTheBytesAsTheyAre) {
  PipedStdHandle output(STD_OUTPUT_HANDLE);
  HandleOutput out(STD_OUTPUT_HANDLE);
  EXPECT_FALSE(out.is_console());
  ASSERT_TRUE(out.Write("\xC9\xCD\xBB menu\r\n"));
  ASSERT_TRUE(out.Write("\x01\x1B[2J\a"));
  // Held back until flushed (or a block is full).
  EXPECT_EQ(output.Received(), "");
  ASSERT_TRUE(out.Flush());
  EXPECT_EQ(output.Received(), "\xC9\xCD\xBB menu\r\n\x01\x1B[2J\a");
}

TEST(HandleOutputTest, AReaderThatLeftIsKnownAsSuch) {
  PipedStdHandle output(STD_OUTPUT_HANDLE);
  HandleOutput out(STD_OUTPUT_HANDLE);
  output.CloseOther();
  out.Write("line\r\n");
  EXPECT_FALSE(out.Flush());
  EXPECT_TRUE(out.ReaderLeft());
  EXPECT_FALSE(out.FailureReason().empty());
  // Nothing more is tried once a write has failed.
  EXPECT_FALSE(out.Write("more"));
}

TEST(HandleOutputTest, AFullDiskIsNoReaderThatLeft) {
  // NUL takes everything; a handle opened for reading alone refuses writes.
  HANDLE refusing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(refusing, INVALID_HANDLE_VALUE);
  HANDLE found = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, refusing);
  {
    HandleOutput out(STD_OUTPUT_HANDLE);
    out.Write("x");
    EXPECT_FALSE(out.Flush());
    EXPECT_FALSE(out.ReaderLeft());
  }
  SetStdHandle(STD_OUTPUT_HANDLE, found);
  CloseHandle(refusing);
}

}  // namespace
}  // namespace morvenix
