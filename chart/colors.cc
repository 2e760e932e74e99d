// SPDX-License-Identifier: MIT
#include "chart/colors.h"

#include <array>

#include "services/maker.h"

namespace morvenix {
namespace {

// A name's place in this list is its colour number, 0 for Black to 8 for Gray, and Colors indexes
// the nine names by it.
constexpr std::string_view kColourNames =
    "Black; Blue; Green; Cyan; Red; Magenta; Brown; White; Gray";
constexpr std::string_view kPrompt = "Press any key to end, or Shift-PrtSc to create a print out. ";

}  // namespace

// The halving drops the odd blank, so "Blue" gets (7 - 4) / 2 = 1 blank before it. The size
// becomes an int first, as an unsigned difference would wrap around for a name longer than 7.
Text CentreName(std::string_view name) {
  return Spaces(static_cast<Integer>((7 - static_cast<int>(name.size())) / 2)) + Text(name);
}

void ShowChartBanner(Console& console, std::string_view name, std::string_view version,
                     std::string_view date, std::string_view year) {
  console.PrintText(" ");
  console.PrintText(name);
  console.PrintTab(11);
  console.PrintText(version);
  console.PrintTab(16);
  console.PrintText(date);
  console.PrintTab(24);
  console.PrintText(maker::kNoticeLeadIn);
  console.PrintText(year);
  console.PrintTab(42);
  console.PrintLine(maker::kNoticeClose);
  console.PrintTab(29);
  console.PrintLine(maker::kAddressLine);
  console.PrintLine("");
}

void Colors(Context& context) {
  Console& console = context.console;
  // The chart ends at a key: one typed while it is drawn is its own.
  console.ExpectKeys();
  Text number_field = Spaces(5);
  int colour = console.MonochromeDisplay() ? 0 : 1;
  std::array<Text, 9> names;
  for (Text& name : names) name = context.words.NextWord(kColourNames);

  console.HideCursor();
  console.ClearScreen();

  Text program_name = "Colors", program_version = "1.0a", program_date = "06-28-90",
       program_year = "1990";
  ShowChartBanner(console, program_name, program_version, program_date, program_year);
  program_name = program_version = program_date = program_year = Text();

  for (int bg = 0; bg <= 7; ++bg) {
    console.Locate(4, bg * 8 + 15);
    console.PrintLine(CentreName(names[bg]));
    for (int fg = 0; fg <= 15; ++fg) {
      console.Locate(fg + 6, 1);
      if (fg <= 8) {
        console.PrintText(names[fg]);
      } else {
        console.PrintText("Bright ");
        console.PrintText(names[fg - 8]);
      }
      int attribute = ChartAttribute(fg, bg);
      SetRight(number_field, NumText(attribute));
      console.PutText(number_field + "  ", fg + 6, bg * 8 + 15, attribute);
    }
  }
  // Black on black and grey on black would hide their own numbers.
  console.PutText("0", 6, 19, 7);
  console.PutText("8", 14, 19, colour == 1 ? 8 : 7);

  console.Locate(23, 10);
  console.PrintLine(kPrompt);

  // Any key ends the chart; when no key can ever come, the wait ends as if
  // one had.
  while (console.PollKey() == 0) {
    if (!console.WaitForKey()) break;
  }
  console.ShowCursor();
  console.EndProgram(0);
}

}  // namespace morvenix
