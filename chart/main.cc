// SPDX-License-Identifier: MIT
#include "chart/colors.h"
#include "services/process.h"

int main(int argc, char** argv) { return morvenix::RunOnHost(argc, argv, morvenix::Colors); }
