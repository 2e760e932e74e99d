// SPDX-License-Identifier: MIT
// The console on Windows: the attached console's screen (console_screen.h),
// the keyboard (console_keyboard.h) and standard output (handle_output.h).
#ifndef MORVENIX_SERVICES_WINDOWS_WINDOWS_CONSOLE_H_
#define MORVENIX_SERVICES_WINDOWS_WINDOWS_CONSOLE_H_

#include <memory>

#include "services/console.h"
#include "services/windows/windows_only.h"

namespace morvenix {

// Takes over the console for the run; destroying it, or RestoreConsole,
// puts the console back as it was found.
std::unique_ptr<Console> NewWindowsConsole();

// Puts the console back as it was found (input mode, attribute, a visible
// cursor), from wherever the process ends: also from the thread that
// Ctrl-C runs its handler on. Nothing when no console was taken.
void RestoreConsole();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_WINDOWS_CONSOLE_H_
