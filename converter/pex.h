// PEX: the program's main module.
#ifndef MORVENIX_CONVERTER_PEX_H_
#define MORVENIX_CONVERTER_PEX_H_

#include "services/program.h"

namespace morvenix {

// The whole program; ends through EndProgram.
void Pex(Context& context);

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_PEX_H_
