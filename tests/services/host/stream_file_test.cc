#include "services/host/stream_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/support/subprocess.h"

namespace morvenix {
namespace {

using testing::TempDir;

TEST(PageBufferTest, StartsOnAPage) {
  for (std::size_t size : {1u, 4096u, 1u << 20}) {
    PageBuffer buffer(size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) %
                  static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)),
              0u);
    EXPECT_EQ(buffer.size(), size);
    buffer.data()[size - 1] = 'x';
  }
}

TEST(StreamInputTest, FullPiecesThenTheRestThenEmpty) {
  TempDir dir;
  dir.Write("in", "abcdefghij");
  StreamInput input(4);
  ASSERT_TRUE(input.Open(dir.File("in")));
  std::string pieces;
  std::string_view piece;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(input.Next(piece));
    pieces += "[" + std::string(piece) + "]";
  }
  EXPECT_EQ(pieces, "[abcd][efgh][ij][][]");
}

TEST(StreamInputTest, MissingFileGivesTheReason) {
  StreamInput input;
  EXPECT_FALSE(input.Open("/nonexistent/file"));
  EXPECT_EQ(input.reason(), "No such file or directory");
}

TEST(ReplacementFileTest, NothingChangesWithoutCommit) {
  TempDir dir;
  dir.Write("out", "old");
  {
    ReplacementFile output(8);
    ASSERT_TRUE(output.Begin(dir.File("out")));
    std::memcpy(output.buffer(), "new", 3);
    ASSERT_TRUE(output.Submit(3));
  }
  EXPECT_EQ(dir.Snapshot(), (std::vector<std::pair<std::string, std::string>>{{"out", "old"}}));
}

TEST(ReplacementFileTest, WritesEveryBufferInOrder) {
  TempDir dir;
  ReplacementFile output(3);
  ASSERT_TRUE(output.Begin(dir.File("out")));
  std::string expected;
  for (char c = 'a'; c <= 'z'; ++c) {
    std::memset(output.buffer(), c, output.capacity());
    expected += std::string(3, c);
    ASSERT_TRUE(output.Submit(3));
  }
  ASSERT_TRUE(output.Commit());
  EXPECT_EQ(dir.Read("out"), expected);
}

TEST(ReplacementFileTest, ReplacedFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  TempDir dir;
  dir.Write("out", "old");
  ASSERT_EQ(chown(dir.File("out").c_str(), 65534, 65534), 0);
  ReplacementFile output;
  ASSERT_TRUE(output.Begin(dir.File("out")));
  ASSERT_TRUE(output.Commit());
  struct stat st {};
  ASSERT_EQ(stat(dir.File("out").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_size, 0);
}

}  // namespace
}  // namespace morvenix
