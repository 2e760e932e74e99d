// SPDX-License-Identifier: MIT
// The stamper's help pages: the banner, the page prompt and the five pages.
#ifndef MORVENIX_STAMPER_HELP_H_
#define MORVENIX_STAMPER_HELP_H_

#include "services/text.h"
#include "stamper/stamper.h"

namespace morvenix {

// The five help pages, each after the banner and, but the last, followed by
// the page prompt; Escape at a prompt ends them. Ends the run itself.
[[noreturn]] void ShowHelp(Stamper& stamper);

// Clears the screen, writes the two banner rows in colour 30 (the program's
// name, version and date with the maker's notice; the maker's contact line)
// and puts the cursor at row 3, column 1.
void ShowBanner(Stamper& stamper);

// Shows the page prompt on row 25 and waits for the space bar or Escape,
// ignoring every other key; then blanks the prompt through standard output and
// puts the cursor at row 23, column 1. `key` gets " " or the escape character;
// when the keyboard's input has ended it gets the escape character.
void PagePrompt(Stamper& stamper, Text& key);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_HELP_H_
