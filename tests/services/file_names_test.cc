// SPDX-License-Identifier: MIT
#include "services/file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "services/testing/memory_files.h"

namespace morvenix {
namespace {

// A string may hold code page 437 text or host bytes: a name is made from one
// only when the code says which.
static_assert(!std::is_convertible_v<std::string, FileName>);
static_assert(!std::is_convertible_v<std::string_view, FileName>);
static_assert(!std::is_convertible_v<const char*, FileName>);

// Text is code page 437, and its host bytes are that text in UTF-8; a host
// path keeps its bytes, and its text is what they decode to: "?" for a
// character code page 437 lacks, a byte that is no UTF-8 as it is.
TEST(FileNameTest, TextAndHostPathsEachKeepTheirOwnSide) {
  struct Case {
    const char* name;
    FileName file_name;
    std::string_view text;
    std::string_view host_bytes;
  } const cases[] = {
      {"text", FileName("caf\x82.txt"), "caf\x82.txt", "caf\u00e9.txt"},
      {"host path", FileName::FromHostPath("/tmp/\u00fc/caf\u00e9.txt"), "/tmp/\x81/caf\x82.txt",
       "/tmp/\u00fc/caf\u00e9.txt"},
      {"host path with a character code page 437 lacks", FileName::FromHostPath("\u603b.txt"),
       "?.txt", "\u603b.txt"},
      {"host path that is no UTF-8", FileName::FromHostPath("a\xff.txt"), "a\xff.txt", "a\xff.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.file_name.text, c.text) << c.name;
    EXPECT_EQ(c.file_name.host_bytes, c.host_bytes) << c.name;
  }
}

TEST(SplitNameTest, DirectoryKeepsItsLastSlash) {
  struct Case {
    const char* name;
    const char* directory;
    const char* last;
  } const cases[] = {
      {"report.txt", "", "report.txt"},
      {"d/report.txt", "d/", "report.txt"},
      {"/a/b/c", "/a/b/", "c"},
      {"d/", "d/", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    NameParts parts = SplitName(c.name);
    EXPECT_EQ(parts.directory, c.directory) << c.name;
    EXPECT_EQ(parts.last, c.last) << c.name;
  }
}

TEST(WildcardMatchTest, DosMeaning) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } const cases[] = {
      {"*.*", "README", true},   {"*.*", "a.b.c", true},    {"*", "x.y", true},
      {"a?c", "ABC", true},      {"a?c", "ac", false},      {"*.TXT", "REPORT.BAK", false},
      {"NOE*.*", "NOEXT", true}, {"R*T.*", "REPORT", true}, {"*.", "x.", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
  }
}

// "?" takes one whole character of a host name, however many bytes it has.
TEST(WildcardMatchTest, QuestionMarkTakesOneWholeCharacter) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } const cases[] = {
      {"?.txt", "\u603b.txt", true},
      {"??.txt", "\u603b.txt", false},
      {"?.txt", "\xff.txt", true},  // a byte that is no UTF-8 is one character
      {"*\u7ed3.txt", "\u603b\u7ed3.txt", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

TEST(HostPrefixTest, CountsCharactersAsTheDecoderDoes) {
  const std::string host = "a\u603b\xffz";
  EXPECT_EQ(HostPrefix(host, 0), "");
  EXPECT_EQ(HostPrefix(host, 2), "a\u603b");
  EXPECT_EQ(HostPrefix(host, 3), "a\u603b\xff");
  EXPECT_EQ(HostPrefix(host, 9), host);
}

// The DOS rules over the memory files, the same code as over the host's.
TEST(FileSystemRulesTest, ExistenceCaseRuleAndWildcards) {
  MemoryFileSystem files;
  files.AddFile("b.TXT", "second");
  files.AddFile("B.txt", "first");
  files.AddFile("d/x.log", "");
  files.AddDirectory("e.dir");
  struct Case {
    const char* name;
    Integer exists;
    const char* path;  // what it means for opening
  } const cases[] = {
      {"B.txt", kTrue, "B.txt"},     {"b.txt", kTrue, "B.txt"},
      {"d/X.LOG", kTrue, "d/x.log"}, {"*.*", kTrue, "*.*"},
      {"d/*.LOG", kTrue, "d/*.LOG"}, {"e.dir", kFalse, "e.dir"},
      {"*.dir", kFalse, "*.dir"},    {"", kFalse, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.FileExists(FileName(c.name)), c.exists) << c.name;
    EXPECT_EQ(files.PathOf(FileName(c.name)), c.path) << c.name;
  }
}

}  // namespace
}  // namespace morvenix
