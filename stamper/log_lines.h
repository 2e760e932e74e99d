// SPDX-License-Identifier: MIT
// The stamper's lines for standard output: /FILE, and the log entries of the
// Remote Access (/RA) and FrontDoor (/FD, /FD DATE) formats. The shell's
// redirection decides where they land.
#ifndef MORVENIX_STAMPER_LOG_LINES_H_
#define MORVENIX_STAMPER_LOG_LINES_H_

#include "stamper/stamper.h"

namespace morvenix {

// Each takes the text after the command word from stamper.working, builds its
// line there, expands the codes in it and prints it with CR LF.

// The working text itself; an empty text gives an empty line.
void PrintFileText(Stamper& stamper);

// The symbol (the first character, "}" standing for ">"), the template
// " dd-Mmm HH:MM:SS ", then the text after the symbol and the one character
// that follows it, trimmed.
void PrintRaEntry(Stamper& stamper);

// An empty line, then as PrintRaEntry with the template " HH:MM:SS  ".
void PrintFdEntry(Stamper& stamper);

// An empty line, then "----------  Ddd @d Mmm @y, FD " and the version: the
// working text from its sixth character (after DATE and one more), "2.02"
// when there is none.
void PrintFdDateLine(Stamper& stamper);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_LOG_LINES_H_
