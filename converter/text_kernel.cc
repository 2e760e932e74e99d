// SPDX-License-Identifier: MIT
#include "converter/text_kernel.h"

namespace morvenix::text_kernel {
Kernels Best() { return {}; }
Kernels For(std::int64_t) { return {}; }
}  // namespace morvenix::text_kernel
