// SPDX-License-Identifier: MIT
#include "stamper/log_lines.h"

#include <string_view>

#include "library/constants.h"
#include "stamper/codes.h"
#include "stamper/startup.h"

namespace morvenix {
namespace {

// The templates' letters are date and time codes.
constexpr std::string_view kRaTemplate = " dd-Mmm HH:MM:SS ";
// Upper case works because ExpandCodes searches a lower-case copy, where this reads "hh:mm:ss".
constexpr std::string_view kFdTemplate = " HH:MM:SS  ";
// With the values Sat, 05, Dec and 92 this becomes "----------  Sat 05 Dec 92, FD ". The day is
// "@d" because the table has no code "dd" alone.
constexpr std::string_view kFdDateTemplate = "----------  Ddd @d Mmm @y, FD ";
constexpr std::string_view kDefaultFdVersion = "2.02";

// "}" stands for ">", which the shell would take as a redirection.
void PrintEntry(Stamper& stamper, std::string_view log_template) {
  Text& working = stamper.working;
  // An empty text fails this comparison, so working[0] is written only when it exists.
  if (LeftOf(working, One) == "}") working[0] = '>';
  Text rest = TailFrom(working, Three);
  working = LeftOf(working, One) + Text(log_template) + rest;
  // Expanding after the join means that codes in the user's own text are replaced too.
  ExpandCodes(working, stamper.snapshot);
  stamper.context.console.PrintLine(working);
}

}  // namespace

void PrintFileText(Stamper& stamper) {
  ExpandCodes(stamper.working, stamper.snapshot);
  stamper.context.console.PrintLine(stamper.working);
}

void PrintRaEntry(Stamper& stamper) { PrintEntry(stamper, kRaTemplate); }

void PrintFdEntry(Stamper& stamper) {
  stamper.context.console.PrintLine(EmptyText);
  PrintEntry(stamper, kFdTemplate);
}

void PrintFdDateLine(Stamper& stamper) {
  // Position 6 follows "DATE" and one separator: "DATE 2.10" gives "2.10".
  Text version = MidOf(stamper.working, Six);
  if (version.empty()) version = kDefaultFdVersion;
  stamper.working = Text(kFdDateTemplate) + version;
  ExpandCodes(stamper.working, stamper.snapshot);
  stamper.context.console.PrintLine(EmptyText);
  stamper.context.console.PrintLine(stamper.working);
}

}  // namespace morvenix
