#include "stamper/stamper.h"

namespace morvenix {

void ShowHelp(Stamper& stamper) { EndStamper(stamper); }

}  // namespace morvenix
