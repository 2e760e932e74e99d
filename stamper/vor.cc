#include "stamper/vor.h"

namespace morvenix {

void Vor(Context& context) { context.console.EndProgram(0); }

}  // namespace morvenix
