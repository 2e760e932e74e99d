// SPDX-License-Identifier: MIT
// The one unfinished output of a process that has a name, removed when a
// signal ends the process before the output is complete.
//
// Signal handlers can only reach what lives outside the stack, so the name is
// kept here, and the handlers of SIGINT, SIGTERM, SIGHUP and SIGQUIT (those of
// ending_signals, services/posix, with which Watch registers) remove it with
// async-signal-safe calls first, before the terminal is put back and the
// process ends as the signal would. An output without a name needs none of
// this: the system removes it with the process.
#ifndef MORVENIX_SERVICES_HOST_UNFINISHED_FILE_H_
#define MORVENIX_SERVICES_HOST_UNFINISHED_FILE_H_

#include <string>

#include "services/host/process_only.h"
#include "services/posix/ending_signals.h"

namespace morvenix::unfinished_file {

// From now on a signal that ends the process removes `path` first. False when
// the path is too long to be kept (the caller then makes no such file).
bool Watch(const std::string& path);
// The file is finished or gone: a signal removes nothing any more, and the
// registration is withdrawn.
void Forget();

// Removes the watched file now, for an end of the process that runs no
// destructors. Async-signal-safe.
void RemoveNow();

// While it lives, the ending signals are held off, so that none ends the
// process between the steps of a change; one that came meanwhile acts after.
class EndingSignalsHeld : public ending_signals::SignalsHeld {
 public:
  EndingSignalsHeld();
};

}  // namespace morvenix::unfinished_file

#endif  // MORVENIX_SERVICES_HOST_UNFINISHED_FILE_H_
