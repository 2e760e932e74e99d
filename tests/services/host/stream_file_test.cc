// SPDX-License-Identifier: MIT
#include "services/host/stream_file.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

using tests::TempDir;

TEST(PageBufferTest, StartsOnAPage) {
  // A size of 1 shows that the start is aligned even when the size is no multiple of a page.
  for (std::size_t size : {1u, 4096u, 1u << 20}) {
    PageBuffer buffer(size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) %
                  static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)),
              0u);
    EXPECT_EQ(buffer.size(), size);
    // The last byte asked for must be writable; for size 1 it is also the first, at index 0.
    buffer.data()[size - 1] = 'x';
  }
}

TEST(StreamInputTest, FullPiecesThenTheRestThenEmpty) {
  TempDir dir;
  dir.Write("in", "abcdefghij");
  StreamInput input(4);
  ASSERT_TRUE(input.Open(dir.File("in")).ok());
  std::string pieces;
  std::string_view piece;
  // Ten bytes in pieces of four take three calls (4, 4, 2). The fourth and fifth check that the
  // end is an empty piece with an ok status, and stays so when asked again.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(input.Next(piece).ok());
    pieces += "[" + std::string(piece) + "]";
  }
  EXPECT_EQ(pieces, "[abcd][efgh][ij][][]");
}

TEST(StreamInputTest, MissingFileGivesTheReason) {
  StreamInput input;
  Status opened = input.Open("/nonexistent/file");
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.words(), "No such file or directory");
  EXPECT_EQ(opened.code(), ENOENT) << "the errno value comes with the words";
}

}  // namespace
}  // namespace morvenix
