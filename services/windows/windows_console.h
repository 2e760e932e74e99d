// SPDX-License-Identifier: MIT
// The console on Windows: the attached console's screen (console_screen.h),
// the keyboard (console_keyboard.h) and standard output (handle_output.h).
#ifndef MORVENIX_SERVICES_WINDOWS_WINDOWS_CONSOLE_H_
#define MORVENIX_SERVICES_WINDOWS_WINDOWS_CONSOLE_H_

#include <memory>

#include "services/console.h"
#include "services/windows/console_only.h"

namespace morvenix {

// Takes over the console for the run; destroying it puts the console back
// as it was found (input mode, attribute, a visible cursor), as Ctrl-C's
// handler does if it comes first (console_guard.h).
std::unique_ptr<Console> NewWindowsConsole();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_WINDOWS_CONSOLE_H_
