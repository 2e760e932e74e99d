// SPDX-License-Identifier: MIT
// A host layer that reaches for a layer it may not use, named by the build
// (LAYER_REACHES_FOR): this must not compile, since each host layer stands
// only on those below it.
#include LAYER_REACHES_FOR
