// SPDX-License-Identifier: MIT
// The fixed texts of the stamper's help pages, kept as data: for each page, in
// order, the lines it prints to standard output and the headings it places in
// colour, so that help.cc only walks the steps.
#ifndef MORVENIX_STAMPER_HELP_PAGES_H_
#define MORVENIX_STAMPER_HELP_PAGES_H_

#include <span>
#include <string_view>

#include "services/screen_size.h"

namespace morvenix::help {

inline constexpr int kBannerColour = 30;   // yellow on blue
inline constexpr int kTitleColour = 15;    // bright white on black
inline constexpr int kHeadingColour = 12;  // bright red on black
inline constexpr int kPromptColour = 19;   // cyan on blue
inline constexpr int kRemarkColour = 3;    // cyan on black

// Shown at row 25, column 1 after each of the first four pages; 33 characters.
inline constexpr std::string_view kPagePrompt = " Press <SpaceBar>, <ESC> to quit ";
inline constexpr int kPromptRow = kScreenRows;
// Where the body starts after the banner, and where each prompt and the last
// page leave the cursor.
inline constexpr int kBodyRow = 3;
inline constexpr int kEndRow = 23;

inline constexpr int kPageCount = 5;

enum class Action {
  kPrintLine,  // PrintLine(text): the text and a line end on standard output
  kPrintText,  // PrintText(text): the text alone, no line end
  kPlace,      // PutText(text, row, 1, colour); row 0 is the cursor's row
};

struct Step {
  Action action;
  std::string_view text;
  int row = 0;
  int colour = 0;
};

// The steps of page 1 to kPageCount, banner and prompt not included. A page
// number outside that range gives no steps.
std::span<const Step> PageSteps(int page);

}  // namespace morvenix::help

#endif  // MORVENIX_STAMPER_HELP_PAGES_H_
