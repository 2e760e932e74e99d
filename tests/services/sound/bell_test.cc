// SPDX-License-Identifier: MIT
#include "services/sound/bell.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/read_file.h"
#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

using tests::ReadFile;
using tests::TempDir;

TEST(TerminalBellTest, RingsOncePerTune) {
  TempDir dir;
  std::string path = dir.path() + "/bell";
  std::ofstream(path).close();
  std::unique_ptr<SoundDevice> bell = OpenTerminalBell(path.c_str());
  ASSERT_NE(bell, nullptr);
  ToneClock::Time now = std::chrono::steady_clock::now();
  // The chirp: legato notes, then the tune's stop.
  bell->Start(2637);
  bell->Feed(51, now);
  bell->Start(2960);
  bell->Feed(51, now);
  bell->Stop();
  EXPECT_EQ(ReadFile(path), "\a");
  // A tune with breaks: the start after each silence is no new tune.
  bell->Start(440);
  bell->Feed(448, now);
  bell->Stop();
  bell->Feed(64, now);
  bell->Start(440);
  bell->Feed(448, now);
  bell->Stop();
  bell->Feed(64, now);
  bell->Stop();
  EXPECT_EQ(ReadFile(path), "\a\a");
  // A tune without notes rings nothing; the next chirp rings again.
  bell->Stop();
  bell->Start(2637);
  EXPECT_EQ(ReadFile(path), "\a\a\a");
}

TEST(TerminalBellTest, NothingToRingIsNull) {
  EXPECT_EQ(OpenTerminalBell("/nonexistent/tty"), nullptr);
}

}  // namespace
}  // namespace morvenix
