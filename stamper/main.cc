// SPDX-License-Identifier: MIT
#include "services/host/host.h"
#include "stamper/vor.h"

// Runs Vor through RunOnHost, whose result becomes the process's exit status.
int main(int argc, char** argv) { return morvenix::RunOnHost(argc, argv, morvenix::Vor); }
