// SPDX-License-Identifier: MIT
#include "services/sound/speaker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

using tests::TempDir;

// The paths fail for different reasons: the ordinary file and /dev/null exist but are no consoles,
// while the last path has nothing behind it to open.
TEST(ConsoleSpeakerTest, OnlyAVirtualConsoleHasOne) {
  TempDir dir;
  std::string path = dir.path() + "/not-a-console";
  std::ofstream(path).close();
  EXPECT_EQ(OpenConsoleSpeaker(path.c_str()), nullptr);
  EXPECT_EQ(OpenConsoleSpeaker("/nonexistent/tty"), nullptr);
  EXPECT_EQ(OpenConsoleSpeaker("/dev/null"), nullptr);
}

}  // namespace
}  // namespace morvenix
