// SPDX-License-Identifier: MIT
// vor on the host, its redirected output in the format VOR_OUTPUT asks for.
// It looks files up (/REN), opens none and sounds no tone, so the host's file
// writing and sound are left out of it.
#include "services/process.h"
#include "stamper/output_choice.h"
#include "stamper/vor.h"

int main(int argc, char** argv) {
  return morvenix::RunOnHost<morvenix::HostUse{.opens_files = false, .sounds = false}>(
      argc, argv, morvenix::Vor, morvenix::VorOutputFormat());
}
