// The console on the host: the controlling terminal for the screen, standard
// input for the keyboard and file descriptor 1 for standard output.
#ifndef MORVENIX_SERVICES_TERMINAL_CONSOLE_H_
#define MORVENIX_SERVICES_TERMINAL_CONSOLE_H_

#include <memory>

#include "services/console.h"

namespace morvenix {

// Takes over the terminal for the run; destroying it puts the terminal back as
// it was found.
std::unique_ptr<Console> NewTerminalConsole();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_CONSOLE_H_
