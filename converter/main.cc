// SPDX-License-Identifier: MIT
// pex with no arguments is the dialogue on the console; with any, it is the
// filter of the command line, which touches no console: no mode, no screen,
// no sound.
#include "converter/command_line.h"
#include "converter/pex.h"
#include "services/process.h"

int main(int argc, char** argv) {
  return argc > 1 ? morvenix::RunCommandLineOnHost(argc, argv, morvenix::PexCommandLine)
                  : morvenix::RunOnHost(argc, argv, morvenix::Pex);
}
