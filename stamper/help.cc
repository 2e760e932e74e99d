// SPDX-License-Identifier: MIT
#include "stamper/help.h"

#include "library/constants.h"
#include "library/inpcap.h"
#include "services/maker.h"
#include "stamper/help_pages.h"

namespace morvenix {
namespace {

// The order of the steps matters: a placed text with row 0 lands on whichever row the prints
// before it have left the cursor.
void ShowSteps(Console& console, std::span<const help::Step> steps) {
  for (const help::Step& step : steps) {
    switch (step.action) {
      case help::Action::kPrintLine:
        console.PrintLine(step.text);
        break;
      case help::Action::kPrintText:
        console.PrintText(step.text);
        break;
      case help::Action::kPlace:
        if (step.row != Zero) {
          console.PutText(step.text, step.row, One, step.colour);
        } else {
          console.PutTextOnCursorRow(step.text, One, step.colour);
        }
        break;
    }
  }
}

}  // namespace

void ShowBanner(Stamper& stamper) {
  Console& console = stamper.context.console;
  console.ClearScreen();
  // The notice is joined without a space, so any gap before it has to come from the constant
  // itself.
  Text first_row = Text(SpaceChar) + stamper.ProgramName + Text(SpaceChar) +
                   stamper.ProgramVersion + Text(SpaceChar) + stamper.ProgramDate +
                   Text(maker::kStamperNotice);
  console.PutText(first_row, One, One, help::kBannerColour);
  console.PutText(maker::kStamperContact, Two, One, help::kBannerColour);
  // The first printed line of a help page starts at the cursor, so this has to come after the
  // clearing and before the steps.
  console.Locate(help::kBodyRow, One);
}

void PagePrompt(Stamper& stamper, Text& key) {
  Console& console = stamper.context.console;
  // Ctrl-C leaves the page as Escape does, from the moment the prompt shows.
  console.EraseOnSignal(help::kPromptRow, One, static_cast<int>(help::kPagePrompt.size()),
                        help::kEndRow);
  console.PutText(help::kPagePrompt, help::kPromptRow, One, help::kPromptColour);
  // Closed input can never give a key: leave the pages as Escape would.
  InpCap(console, Text(SpaceChar) + Text(EscChar), key, EscChar);
  console.EraseOnSignal(0, 0, 0, 0);
  console.Locate(help::kPromptRow, One);
  console.PrintText(Spaces(static_cast<Integer>(help::kPagePrompt.size())));
  console.Locate(help::kEndRow, One);
}

void ShowHelp(Stamper& stamper) {
  Console& console = stamper.context.console;
  // The pages wait for keys: those typed from now on are the pages'.
  console.ExpectKeys();
  for (int page = One; page <= help::kPageCount; ++page) {
    ShowBanner(stamper);
    ShowSteps(console, help::PageSteps(page));
    if (page == help::kPageCount) break;
    Text key;
    PagePrompt(stamper, key);
    if (key == EscChar) EndStamper(stamper);
  }
  console.Locate(help::kEndRow, One);
  EndStamper(stamper);
}

}  // namespace morvenix
