// SPDX-License-Identifier: MIT
// Must not compile: a program module that includes a Windows host header.
#include "services/windows/windows_files.h"
