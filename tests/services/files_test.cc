/*
 * Checks DOS-style file lookup and wildcards, and the numbered channels that read and write lines.
 * Tests put raw bytes on disk through the fixture's directory, act on them with FileExists or a
 * Channels object, then compare results or read the file back through the directory. Expected
 * bytes therefore never pass through the channels themselves. The wildcard matcher is also tested
 * alone, without files.
 */
#include "services/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/subprocess.h"

namespace morvenix {
namespace {

using testing::TempDir;

class FilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  TempDir dir_;
};

TEST_F(FilesTest, FileExistsFollowsDosRules) {
  dir_.Write("REPORT.TXT", "x");
  dir_.Write(".hidden", "x");
  dir_.Write("NOEXT", "x");
  mkdir(Path("folder.dir").c_str(), 0755);
  struct Case {
    const char* name;
    std::string file;
    Integer exists;
  } cases[] = {
      {"exact name", "REPORT.TXT", kTrue},
      {"other case", "report.txt", kTrue},
      {"hidden file", ".hidden", kTrue},
      {"directory", "folder.dir", kFalse},
      {"directory by wildcard", "*.dir", kFalse},
      {"star for the name", "*.TXT", kTrue},
      {"star in lower case", "*.txt", kTrue},
      {"question marks", "REPOR?.T?T", kTrue},
      {"star dot star matches a name without extension", "NOE*.*", kTrue},
      {"no such extension", "*.BAK", kFalse},
      {"missing", "MISSING.TXT", kFalse},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(Path(c.file)), c.exists) << c.name;
  // An empty name and a name in a missing directory both answer kFalse, with no error to handle.
  EXPECT_EQ(FileExists(""), kFalse);
  EXPECT_EQ(FileExists(Path("nowhere/x")), kFalse);
}

TEST_F(FilesTest, NamesAreCodePage437OnTheWayIn) {
  dir_.Write("caf\u00e9.txt", "x");
  // Byte 0x82 is é in code page 437, while the name on disk is UTF-8, so a match needs conversion
  // first.
  EXPECT_EQ(FileExists(Path("caf\x82.txt")), kTrue);
  EXPECT_EQ(FileExists(Path("CAF\x82.TXT")), kTrue);
}

// CR ends a line and takes one directly following LF with it. In AB CR CR LF the first CR ends
// "AB", and the second, with its LF, ends an empty line.
TEST_F(FilesTest, ReadLineByteRules) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "AB\r\nC", {"AB", "C"}},
      {"CR CR LF", "AB\r\r\n", {"AB", ""}},
      {"lone LF is part of the line", "AB\nC", {"AB\nC"}},
      {"CR then another byte", "AB\rC", {"AB", "C"}},
      {"final CR ends the last line", "AB\r", {"AB"}},
      {"26 is ordinary", "A\x1A" "B\r\n\x1A", {"A\x1A" "B", "\x1A"}},
      {"empty file", "", {}},
      {"NUL bytes", std::string("a\0b", 3), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    dir_.Write("in", c.bytes);
    Channels channels;
    channels.OpenInput(Path("in"), 1);
    std::vector<std::string> lines;
    while (!channels.AtEnd(1)) lines.push_back(channels.ReadLine(1));
    EXPECT_EQ(lines, c.lines) << c.name;
    // Reading past the end gives "", the same as an empty line, so only AtEnd tells them apart.
    EXPECT_EQ(channels.ReadLine(1), "") << c.name;
  }
}

TEST_F(FilesTest, OutputChannelWritesThroughAndOpenEmpties) {
  dir_.Write("out", "old contents");
  Channels channels;
  channels.OpenOutput(Path("out"), 2);
  EXPECT_EQ(dir_.Read("out"), "");
  channels.PrintLine(2, "AB");
  // Read before CloseAll, so the line must reach the file without waiting for the close.
  EXPECT_EQ(dir_.Read("out"), "AB\r\n");
  channels.CloseAll();
  EXPECT_EQ(dir_.Read("out"), "AB\r\n");
}

TEST_F(FilesTest, FailedOpensLeaveTheChannelAsItWas) {
  dir_.Write("a", "first\r\n");
  dir_.Write("b", "second\r\n");
  Channels channels;
  channels.OpenInput(Path("missing"), 1);
  EXPECT_EQ(channels.AtEnd(1), kTrue);
  EXPECT_EQ(channels.ReadLine(1), "");
  channels.OpenInput(Path("a"), 1);
  channels.OpenInput(Path("b"), 1);  // already open: keeps its file
  EXPECT_EQ(channels.ReadLine(1), "first");
  channels.OpenInput(Path("a"), 0);
  channels.OpenInput(Path("a"), 16);
  // The open on 16 took no effect: the channel reads as at its end although the file has a line.
  EXPECT_EQ(channels.AtEnd(16), kTrue);
  channels.PrintLine(1, "not an output channel");
  channels.PrintLine(3, "closed");
  channels.CloseAll();
  EXPECT_EQ(dir_.Read("a"), "first\r\n");
  channels.OpenInput(Path("A"), 1);  // after closing, and by another case
  EXPECT_EQ(channels.ReadLine(1), "first");
}

TEST(WildcardMatchTest, DosMeaning) {
  EXPECT_TRUE(WildcardMatch("*.*", "README"));
  EXPECT_TRUE(WildcardMatch("*.*", "a.b.c"));
  EXPECT_TRUE(WildcardMatch("*", "x.y"));
  EXPECT_TRUE(WildcardMatch("a?c", "ABC"));
  // A question mark needs exactly one character, and "ac" has none between its letters.
  EXPECT_FALSE(WildcardMatch("a?c", "ac"));
  EXPECT_FALSE(WildcardMatch("*.TXT", "REPORT.BAK"));
}

}  // namespace
}  // namespace morvenix
