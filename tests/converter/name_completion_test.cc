// SPDX-License-Identifier: MIT
#include "converter/name_completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/testing/memory_files.h"

namespace morvenix {
namespace {

// Fills one in-memory file system, then checks the complete list of names that CompleteFileName
// returns for each typed beginning.
TEST(NameCompletionTest, Cases) {
  MemoryFileSystem files;
  // Goes in before menu.asc but is expected after it: results come in byte order, so Menu.bak
  // precedes docs/.
  files.AddFile("menu.txt", "");
  files.AddFile("menu.asc", "");
  files.AddFile("Menu.bak", "");
  files.AddFile(".hidden", "");
  files.AddDirectory("docs");
  // Expected only once the slash is typed, and with its directory part kept; "d" stops at docs/.
  files.AddFile("docs/readme", "");
  struct Case {
    const char* name;
    std::string typed;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"by the start", "me", {"menu.asc", "menu.txt"}},
      {"letter case counts", "Me", {"Menu.bak"}},
      {"a directory gets its slash", "d", {"docs/"}},
      {"inside a directory", "docs/r", {"docs/readme"}},
      {"hidden names only when asked", "", {"Menu.bak", "docs/", "menu.asc", "menu.txt"}},
      {"a hidden name", ".", {".hidden"}},
      {"none", "x", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompleteFileName(files, c.typed), c.names) << c.name;
  }
}

}  // namespace
}  // namespace morvenix
