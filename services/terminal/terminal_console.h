// SPDX-License-Identifier: MIT
// The console on a Linux terminal: the controlling terminal for the screen
// (screen.h), standard input for the keyboard (terminal_keyboard.h) and file
// descriptor 1 for standard output (standard_output.h).
#ifndef MORVENIX_SERVICES_TERMINAL_TERMINAL_CONSOLE_H_
#define MORVENIX_SERVICES_TERMINAL_TERMINAL_CONSOLE_H_

#include <memory>

#include "services/console.h"
#include "services/terminal/terminal_only.h"
#include "services/unix_text.h"

namespace morvenix {

// Takes over the terminal for the run; destroying it puts the terminal back as
// it was found. `format` is that of what is printed to a redirected standard
// output.
std::unique_ptr<Console> NewTerminalConsole(OutputFormat format = OutputFormat::kDos);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_TERMINAL_CONSOLE_H_
