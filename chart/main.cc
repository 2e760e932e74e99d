// SPDX-License-Identifier: MIT
// colors on the host: it opens no file and sounds no tone, so the host's file
// writing and sound are left out of it.
#include "chart/colors.h"
#include "services/process.h"

int main(int argc, char** argv) {
  return morvenix::RunOnHost<morvenix::HostUse{.opens_files = false, .sounds = false}>(
      argc, argv, morvenix::Colors);
}
