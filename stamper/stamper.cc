// SPDX-License-Identifier: MIT
#include "stamper/stamper.h"

namespace morvenix {

// Brings back the cursor that Vor hid, before EndProgram ends the run.
void EndStamper(Stamper& stamper) {
  stamper.context.console.ShowCursor();
  stamper.context.console.EndProgram(0);
}

}  // namespace morvenix
