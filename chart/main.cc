// SPDX-License-Identifier: MIT
#include "chart/colors.h"
#include "services/host/host.h"

// RunOnHost runs Colors, and its result becomes the exit status.
int main(int argc, char** argv) { return morvenix::RunOnHost(argc, argv, morvenix::Colors); }
