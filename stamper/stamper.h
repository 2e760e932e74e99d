// SPDX-License-Identifier: MIT
// What one run of the stamper holds: its context, the command tail, the
// working text, the clock snapshot and the saved cursor place.
#ifndef MORVENIX_STAMPER_STAMPER_H_
#define MORVENIX_STAMPER_STAMPER_H_

#include "library/cursor.h"
#include "services/program.h"
#include "stamper/snapshot.h"

namespace morvenix {

struct Stamper {
  explicit Stamper(Context& context_in) : context(context_in), cursor(context_in.console) {}

  Context& context;
  Text tail;     // CommandTail, as the user typed it
  Text working;  // the text that the command prints, places or uses
  ClockSnapshot snapshot;
  SavedCursor cursor;
  Text ProgramName, ProgramVersion, ProgramDate, ProgramYear;
};

// The end of every run but /CLOCK: the cursor shown, exit status 0.
[[noreturn]] void EndStamper(Stamper& stamper);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_STAMPER_H_
