// SPDX-License-Identifier: MIT
#include "stamper/vor.h"

#include "library/constants.h"
#include "stamper/help.h"
#include "stamper/log_lines.h"
#include "stamper/placed.h"
#include "stamper/rename.h"
#include "stamper/stamper.h"
#include "stamper/startup.h"

namespace morvenix {

void Vor(Context& context) {
  Stamper stamper(context);
  stamper.tail = context.CommandTail();
  const Command command = CommandOf(stamper.tail);
  // The help pages wait for keys, and take them from the start; no other
  // command reads one.
  if (command == Command::kHelp) context.console.ExpectKeys();
  // The common constants are true constants (library/constants.h): they hold
  // their values before this line already.
  context.console.HideCursor();
  SetIdentityTexts(stamper);
  CheckProgramVersion(stamper.ProgramVersion);
  stamper.snapshot = TakeSnapshot(context.clock.ReadClock());

  // ShowHelp and CheckClock end the run themselves ([[noreturn]]), so their
  // cases need no break; every other command ends below.
  switch (command) {
    case Command::kHelp:
      ShowHelp(stamper);
    case Command::kClock:
      CheckClock(stamper);
    case Command::kRename:
      stamper.working = TailFrom(stamper.tail, Five);
      PlanRename(stamper);
      break;
    case Command::kFile:
      stamper.working = TailFrom(stamper.tail, Six);
      PrintFileText(stamper);
      break;
    case Command::kRa:
      stamper.working = TailFrom(stamper.tail, Four);
      PrintRaEntry(stamper);
      break;
    case Command::kFd:
      stamper.working = TailFrom(stamper.tail, Four);
      PrintFdEntry(stamper);
      break;
    case Command::kFdDate:
      stamper.working = TailFrom(stamper.tail, Four);
      PrintFdDateLine(stamper);
      break;
    case Command::kPlace:
      PlaceText(stamper);
      break;
  }
  EndStamper(stamper);
}

}  // namespace morvenix
