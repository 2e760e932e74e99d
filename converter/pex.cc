#include "converter/pex.h"

namespace morvenix {

void Pex(Context& context) { context.console.EndProgram(0); }

}  // namespace morvenix
