// SPDX-License-Identifier: MIT
// Every class that closes or gives back something in its destructor has one
// owner: a copy would close it twice. The owners declared in the host layers'
// headers are checked here; those local to a .cc file are checked there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <type_traits>
#include <utility>

#include "services/host/replacement_file.h"
#include "services/host/stream_file.h"
#include "services/host/unfinished_file.h"
#include "services/posix/file_descriptor.h"
#include "services/sound/sound_device.h"
#include "services/terminal/screen.h"
#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

template <typename Owner>
constexpr bool kOneOwner =
    !std::is_copy_constructible_v<Owner> && !std::is_copy_assignable_v<Owner>;

static_assert(kOneOwner<FileDescriptor>);
static_assert(std::is_nothrow_move_constructible_v<FileDescriptor> &&
              std::is_nothrow_move_assignable_v<FileDescriptor>);
static_assert(kOneOwner<SoundDevice>);
static_assert(kOneOwner<Screen>);
static_assert(kOneOwner<PageBuffer>);
static_assert(kOneOwner<StreamInput>);
static_assert(kOneOwner<ReplacementFile>);
static_assert(kOneOwner<unfinished_file::EndingSignalsHeld>);
static_assert(kOneOwner<tests::TempDir>);

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// A move hands the descriptor over: the one moved from holds none and closes
// nothing, the new owner closes it once.
TEST(FileDescriptorTest, MoveHandsTheDescriptorOver) {
  int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  FileDescriptor first(fd);
  {
    FileDescriptor second(std::move(first));
    EXPECT_FALSE(first.valid());  // NOLINT(bugprone-use-after-move): the point of the test
    EXPECT_EQ(second.get(), fd);
    FileDescriptor third;
    third = std::move(second);
    EXPECT_FALSE(second.valid());  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(IsOpen(fd));
  }
  EXPECT_FALSE(IsOpen(fd)) << "closed by its last owner";
  first.Reset();  // holds none: closes nothing
}

}  // namespace
}  // namespace morvenix
