// SPDX-License-Identifier: MIT
// Host code that reaches for a test double: this must not compile, since the
// doubles are built into the tests alone.
#include "services/testing/memory_console.h"
