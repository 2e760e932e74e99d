// SPDX-License-Identifier: MIT
// VOR: the program's main module.
#ifndef MORVENIX_STAMPER_VOR_H_
#define MORVENIX_STAMPER_VOR_H_

#include "services/program.h"

namespace morvenix {

// The whole program; ends through EndProgram.
void Vor(Context& context);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_VOR_H_
