// SPDX-License-Identifier: MIT
// The README's pictures must be what the programs draw now: each is played
// again into a temporary directory and compared byte for byte with the
// committed one.
#include "tests/pictures/pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/read_file.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

// The first line that differs, for the failure message.
std::string FirstDifference(const std::string& committed, const std::string& drawn) {
  std::istringstream a(committed), b(drawn);
  std::string line_a, line_b;
  for (int line = 1;; ++line) {
    bool more_a = static_cast<bool>(std::getline(a, line_a));
    bool more_b = static_cast<bool>(std::getline(b, line_b));
    if (!more_a && !more_b) return "none";
    if (line_a != line_b || more_a != more_b) {
      return "line " + std::to_string(line) + ":\n  committed: " + (more_a ? line_a : "(end)") +
             "\n  drawn now: " + (more_b ? line_b : "(end)");
    }
  }
}

TEST(PicturesTest, CommittedPicturesAreWhatTheProgramsDraw) {
  TempDir dir;
  WritePictures(dir.path());
  for (const Scene& scene : Scenes()) {
    SCOPED_TRACE(scene.name);
    std::string committed = ReadFile(std::string(PICTURES_DIR) + "/" + scene.name + ".svg");
    std::string drawn = dir.Read(scene.name + ".svg");
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(committed == drawn)
        << "docs/pictures/" << scene.name << ".svg is not what the programs draw now (run "
        << "tools/pictures); first difference at " << FirstDifference(committed, drawn);
  }
}

}  // namespace
}  // namespace morvenix::tests
