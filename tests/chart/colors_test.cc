#include "chart/colors.h"

#include <gtest/gtest.h>

#include <array>

#include "services/maker.h"
#include "services/testing/fixed_clock.h"
#include "services/testing/memory_console.h"
#include "services/testing/memory_files.h"
#include "services/testing/tone_recorder.h"

namespace morvenix {
namespace {

constexpr std::array<const char*, 16> kLabels = {
    "Black",      "Blue",           "Green",        "Cyan",        "Red",          "Magenta",
    "Brown",      "White",          "Gray",         "Bright Blue", "Bright Green", "Bright Cyan",
    "Bright Red", "Bright Magenta", "Bright Brown", "Bright White"};
constexpr std::array<const char*, 8> kHeadings = {" Black", " Blue",   " Green", " Cyan",
                                                  "  Red",  "Magenta", " Brown", " White"};
const std::string kPrompt = "Press any key to end, or Shift-PrtSc to create a print out. ";

std::string BannerLine1() {
  return std::string(" Colors   1.0a 06-28-90") + std::string(maker::kNoticeLeadIn) + "1990" +
         std::string(maker::kNoticeClose);
}
std::string BannerLine2() { return std::string(28, ' ') + std::string(maker::kAddressLine); }

// The finished chart, built from its layout rather than from the program.
std::array<Cell, 25 * 80> ExpectedScreen(bool monochrome) {
  std::array<Cell, 25 * 80> screen{};
  auto put = [&](int row, int column, const std::string& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen[(row - 1) * 80 + (column - 1) + i] = Cell{text[i], attribute};
    }
  };
  put(1, 1, BannerLine1(), 7);
  put(2, 1, BannerLine2(), 7);
  for (int bg = 0; bg < 8; ++bg) put(4, bg * 8 + 15, kHeadings[bg], 7);
  for (int fg = 0; fg < 16; ++fg) {
    put(fg + 6, 1, kLabels[fg], 7);
    for (int bg = 0; bg < 8; ++bg) {
      int a = bg * 16 + fg;
      std::string number = std::to_string(a);
      put(fg + 6, bg * 8 + 15, std::string(5 - number.size(), ' ') + number + "  ",
          static_cast<std::uint8_t>(a));
    }
  }
  put(6, 19, "0", 7);
  put(14, 19, "8", monochrome ? 7 : 8);
  put(23, 10, kPrompt, 7);
  return screen;
}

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
    run.console.PutText("left over from the shell", 10, 30, 0x4F);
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
    std::array<Cell, 25 * 80> expected = ExpectedScreen(monochrome);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const Cell& want = expected[(row - 1) * 80 + (column - 1)];
        const Cell& got = run.console.At(row, column);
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

  std::string expected = BannerLine1() + "\r\n" + BannerLine2() + "\r\n\r\n";
  for (int bg = 0; bg < 8; ++bg) {
    expected += std::string(kHeadings[bg]) + "\r\n";
    for (const char* label : kLabels) expected += label;
  }
  expected += kPrompt + "\r\n";
  EXPECT_EQ(run.console.output(), expected);
  EXPECT_EQ(run.console.RowText(1), std::string(80, ' '));
  EXPECT_EQ(run.console.At(10, 34).character, '3');
  EXPECT_EQ(run.console.At(10, 34).attribute, 36);
  EXPECT_EQ(run.console.At(21, 75).attribute, 127);
  EXPECT_EQ(run.status, 0);
}

TEST(ColorsTest, EndsWhenTheKeyboardHasEnded) {
  ChartRun run;
  run.Run();
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.console.cursor_visible());
  EXPECT_GE(run.console.waits(), 1);
}

TEST(ColorsTest, CentreNameAndAttribute) {
  EXPECT_EQ(CentreName("Red"), "  Red");
  EXPECT_EQ(CentreName("Magenta"), "Magenta");
  EXPECT_EQ(CentreName("Black"), " Black");
  EXPECT_EQ(ChartAttribute(15, 7), 127);
}

}  // namespace
}  // namespace morvenix
