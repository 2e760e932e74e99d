#include "stamper/vor.h"

#include "stamper/stamper.h"

namespace morvenix {

void EndStamper(Stamper& stamper) {
  stamper.context.console.ShowCursor();
  stamper.context.console.EndProgram(0);
}

void Vor(Context& context) {
  Stamper stamper(context);
  stamper.tail = context.CommandTail();
  if (stamper.tail.empty()) ShowHelp(stamper);
  PlaceText(stamper);
  EndStamper(stamper);
}

}  // namespace morvenix
