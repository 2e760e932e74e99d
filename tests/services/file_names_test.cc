#include "services/file_names.h"

#include <gtest/gtest.h>

namespace morvenix {
namespace {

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

}  // namespace
}  // namespace morvenix
