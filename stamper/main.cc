// SPDX-License-Identifier: MIT
// vor on the host, its redirected output in the format VOR_OUTPUT asks for.
// It looks files up (/REN) and opens none, so the host's file writing is left
// out of it.
#include "services/process.h"
#include "stamper/output_choice.h"
#include "stamper/vor.h"

int main(int argc, char** argv) {
  return morvenix::RunOnHostLookingUpFiles(argc, argv, morvenix::Vor, morvenix::VorOutputFormat());
}
