// SPDX-License-Identifier: MIT
#include "converter/screens.h"

#include "library/constants.h"
#include "library/inpcap.h"

namespace morvenix {
namespace {

// Writes two fixed screens to the console and keeps no state between calls. The caller passes in
// what varies, the identity for the banner and the rule line for the table. The title returns at
// once, while the table holds control until its prompt is answered or the input ends.
constexpr std::string_view kPurpose =
    " Converts ASCII Graphics to Text 'Graphics'.  Press <Enter> for a file to abort";

constexpr std::string_view kTableHeading = " Ascii TO Graphics Conversion Table ";
constexpr std::string_view kTableColumns =
    " Graphics Character(s)                   Ascii Equivalent";
// Between the two rule lines.
constexpr std::string_view kTableBody[] = {
    "  12, 32 TO 126, 128 TO 175 ............ None, Standard text",
    " 127,221,222,224 TO 247,255 ............  32 ( ) Space",
    " 196 ...................................  45 (-) Hyphen",
    " 205 ...................................     (=) Equal sign",
    " 176 TO 178, 219 .......................     (X)",
    " 179,180,181,182,185,186,193,194,195,",
    " 197,198,199,202,203,204,206,207,208,",
    " 209,210,215,216 ....................... 124 (|) Pipe Symbol",
    " 183,184,187,188,189,190,191,192,193,",
    " 200,201,211,212,213,214,217,218 .......  43 (+) Plus sign",
    " 220 ...................................  95 (_) Underline",
    " 223 ................................... 126 (~) Tilde",
    " 248,249,250,251,252,253,254 ...........  42 (*) Asterisk",
    "   1  TO  31 ...........................  94 (^) Carrot Symbol",
};
constexpr std::string_view kTablePrompt = " Press <SpaceBar> ";

}  // namespace

void ShowTitle(Console& console, const ProgramIdentity& identity) {
  console.PrintLine(EmptyText);
  Notice(console, identity);
  console.PrintLine(kPurpose);
  console.PrintLine(EmptyText);
}

void ShowTable(Console& console, std::string_view rule_line) {
  // The line stays open after these blanks, so the heading lands on the same line.
  console.PrintText(Spaces(22));
  console.PrintLine(kTableHeading);
  console.PrintLine(EmptyText);
  console.PrintLine(kTableColumns);
  console.PrintLine(rule_line);
  for (std::string_view line : kTableBody) console.PrintLine(line);
  console.PrintLine(rule_line);
  console.PrintText(Spaces(32));
  // No line end follows, so the prompt stays on the twentieth line: 4 lines above the body, 14 in
  // it, the closing rule and this one.
  console.PrintText(kTablePrompt);
  Text key;
  // The key is dropped: the call only keeps the table up, as the dialogue clears the screen once
  // this returns.
  InpCap(console, SpaceChar, key, SpaceChar);
}

}  // namespace morvenix
