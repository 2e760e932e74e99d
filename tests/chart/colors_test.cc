// SPDX-License-Identifier: MIT
#include "chart/colors.h"

#include <gtest/gtest.h>

#include "services/testing/fixed_clock.h"
#include "services/testing/memory_console.h"
#include "services/testing/memory_files.h"
#include "services/testing/tone_recorder.h"
#include "tests/support/colors_expected.h"

namespace morvenix {
namespace {

namespace expected = tests::chart;

// Runs the colour chart against an in-memory console, clock, tone recorder and file system, so
// that a test sets up the console, calls Run once and then inspects screen, cursor, output and
// exit status. The context is built from the four members declared above it, so it must stay after
// them. Status starts at -1, which no test expects, until RunProgram's result replaces it.
struct ChartRun {
  MemoryConsole console;
  FixedClock clock{MakeReading(1990, 6, 28)};
  ToneRecorder tone;
  MemoryFileSystem files;
  Context context{console, clock, tone, files};
  bool hidden_while_waiting = false;
  int status = -1;

  void Run() {
    status = RunProgram([&] { Colors(context); });
  }
};

TEST(ColorsTest, FinishedScreenCellByCell) {
  for (bool monochrome : {false, true}) {
    ChartRun run;
    run.console.set_monochrome(monochrome);
    // Every cell is compared below, so this text must be gone from the finished screen.
    run.console.PutText("left over from the shell", 10, 30, 0x4F);
    // The key arrives only once the program waits, which lets the callback sample the cursor in
    // mid-run.
    run.console.set_on_wait([&](MemoryConsole& c) {
      run.hidden_while_waiting = !c.cursor_visible();
      c.Type({'x'});
    });
    run.Run();

    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.hidden_while_waiting);
    EXPECT_TRUE(run.console.cursor_visible());
    EXPECT_EQ(run.console.CursorRow(), 24);
    EXPECT_EQ(run.console.CursorColumn(), 1);
    EXPECT_EQ(run.console.keys_left(), 0u);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        expected::ExpectedCell want = expected::ChartCell(row, column, monochrome, true);
        const Cell& got = run.console.At(row, column);
        // ASSERT ends the test at the first wrong cell instead of reporting up to 2000 of them.
        ASSERT_EQ(got.character, want.character)
            << "monochrome " << monochrome << " row " << row << " column " << column;
        ASSERT_EQ(got.attribute, want.attribute)
            << "monochrome " << monochrome << " row " << row << " column " << column;
      }
    }
  }
}

TEST(ColorsTest, RedirectedOutputKeepsProgramOrderAndCellsStillDrawn) {
  ChartRun run;
  run.console.set_redirected(true);
  run.console.Type({keys::kF1});
  run.Run();

  EXPECT_EQ(run.console.output(), expected::ChartOutput());
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(run.console.RowText(row), expected::ChartRow(row, false)) << "row " << row;
  }
  EXPECT_EQ(run.console.At(10, 34).character, '3');
  // 36 is 2 * 16 + 4.
  EXPECT_EQ(run.console.At(10, 34).attribute, 36);
  EXPECT_EQ(run.console.At(21, 75).attribute, 127);
  EXPECT_EQ(run.status, 0);
}

// No key is queued and no wait callback set, so Run returns only if the wait ends without a key.
TEST(ColorsTest, EndsWhenTheKeyboardHasEnded) {
  ChartRun run;
  run.Run();
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.console.cursor_visible());
  EXPECT_GE(run.console.waits(), 1);
}

TEST(ColorsTest, CentreNameAndAttribute) {
  // Only leading blanks are added, as for a width of 7: (7 - 3) / 2 = 2 for "Red".
  EXPECT_EQ(CentreName("Red"), "  Red");
  EXPECT_EQ(CentreName("Magenta"), "Magenta");
  EXPECT_EQ(CentreName("Black"), " Black");
  // The second argument fills the high bits: 7 * 16 + 15 = 127.
  EXPECT_EQ(ChartAttribute(15, 7), 127);
}

}  // namespace
}  // namespace morvenix
