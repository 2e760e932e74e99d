// SPDX-License-Identifier: MIT
// What Tab does at a line being edited, as a shell's file-name completion:
// the part that every choice shares is typed at once; a second Tab that finds
// nothing more to type lists the choices. Pure, so that it is checked from
// tables; the console asks for the choices and shows the list.
#ifndef MORVENIX_SERVICES_TERMINAL_LINE_COMPLETION_H_
#define MORVENIX_SERVICES_TERMINAL_LINE_COMPLETION_H_

#include <string>
#include <utility>
#include <vector>

#include "services/terminal/line_editor.h"
#include "services/terminal/terminal_only.h"
#include "services/text.h"

namespace morvenix {

struct CompletionStep {
  // The keys to press, with the bytes each arrived in, to type the shared
  // part: whole characters only (a UTF-8 character the choices share only in
  // part is left out).
  std::vector<std::pair<int, std::string>> keys;
  // The choices to list, each from after the last "/" of the line typed.
  std::vector<Text> listed;
  bool bell = false;  // no choice at all, or nothing to type and no list yet
};

// `typed` is the host bytes of the line before the cursor; `choices` the
// whole lines it may become (each starting with `typed`); `again` whether the
// last key was Tab too.
CompletionStep CompleteLine(const std::string& typed, const std::vector<std::string>& choices,
                            bool again);

// The choices as a shell lists them on a terminal `width` columns wide: in
// columns, each as wide as the longest choice and two blanks, as many as fit
// (at least one), filled down first; no trailing blanks. A choice wider than
// the terminal stands alone on its row; none is ever split between rows.
std::vector<Text> CompletionRows(const std::vector<Text>& choices, int width);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_LINE_COMPLETION_H_
