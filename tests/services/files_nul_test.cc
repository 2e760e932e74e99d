// A name with a NUL byte in it (a keyboard line can hold one) names no file:
// the system would see only the part before the NUL, which is another file.
#include <gtest/gtest.h>

#include <string>

#include "services/files.h"
#include "services/stream_file.h"
#include "tests/support/subprocess.h"

namespace morvenix {
namespace {

using testing::TempDir;

TEST(FilesNulTest, NameWithNulNamesNoFile) {
  TempDir dir;
  dir.Write("REPORT.TXT", "kept");
  const std::string with_nul = dir.File("REPORT.TXT") + std::string(1, '\0') + "x";
  struct Case {
    const char* name;
    std::string file;
  } const cases[] = {
      {"NUL after the whole name", with_nul},
      {"NUL at the end", dir.File("REPORT.TXT") + std::string(1, '\0')},
      {"NUL inside the name", dir.File("REP") + std::string(1, '\0') + "ORT.TXT"},
      {"NUL before a wildcard", dir.File("R*") + std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileExists(c.file), kFalse) << c.name;
    EXPECT_EQ(HostPath(c.file), "") << c.name;
  }

  Channels channels;
  channels.OpenInput(with_nul, 1);
  EXPECT_EQ(channels.AtEnd(1), kTrue) << "input left closed";
  channels.OpenOutput(with_nul, 2);
  channels.PrintLine(2, "lost");
  channels.CloseAll();
  EXPECT_EQ(dir.Read("REPORT.TXT"), "kept") << "the file before the NUL is not written";

  StreamInput input(64);
  EXPECT_FALSE(input.Open(with_nul));
  {
    ReplacementFile output(64);
    EXPECT_FALSE(output.Begin(with_nul));
  }
  EXPECT_EQ(dir.Read("REPORT.TXT"), "kept") << "the file before the NUL is not replaced";
  EXPECT_EQ(dir.Snapshot().size(), 1u) << "nothing created beside it";
}

}  // namespace
}  // namespace morvenix
