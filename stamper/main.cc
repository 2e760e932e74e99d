// SPDX-License-Identifier: MIT
// vor on the host, its redirected output in the format VOR_OUTPUT asks for.
#include "services/process.h"
#include "stamper/output_choice.h"
#include "stamper/vor.h"

int main(int argc, char** argv) {
  return morvenix::RunOnHost(argc, argv, morvenix::Vor, morvenix::VorOutputFormat());
}
