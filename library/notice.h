// SPDX-License-Identifier: MIT
// NOTICE: a program's banner on standard output: its name, version and date
// with the maker's notice for its year, the maker's contact line, and an empty
// line.
#ifndef MORVENIX_LIBRARY_NOTICE_H_
#define MORVENIX_LIBRARY_NOTICE_H_

#include "services/console.h"
#include "services/text.h"

namespace morvenix {

// The identity texts a program sets once before it shows anything.
struct ProgramIdentity {
  Text ProgramName;
  Text ProgramVersion;
  Text ProgramDate;
  Text ProgramYear;
};

// Writes the banner's three lines. The output line must be empty when it is
// called, since the version, date, notice and close are placed at columns 11,
// 16, 24 and 43 of it; a column already passed adds no blank. Ends at the start
// of a new line.
void Notice(Console& console, const ProgramIdentity& identity);

}  // namespace morvenix

#endif  // MORVENIX_LIBRARY_NOTICE_H_
