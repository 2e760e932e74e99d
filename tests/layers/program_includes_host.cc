// SPDX-License-Identifier: MIT
// A program module that reaches for the host: this must not compile, since
// the programs see the host only through the contract in services/.
#include "services/host/posix_files.h"
