// SPDX-License-Identifier: MIT
#include "converter/pex.h"
#include "services/host/host.h"

int main(int argc, char** argv) { return morvenix::RunOnHost(argc, argv, morvenix::Pex); }
