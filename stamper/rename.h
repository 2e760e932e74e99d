// SPDX-License-Identifier: MIT
// /REN: works out a new name for an existing file from a pattern of date and
// time codes and reports it. Nothing on the disk is renamed, created or
// changed.
#ifndef MORVENIX_STAMPER_RENAME_H_
#define MORVENIX_STAMPER_RENAME_H_

#include <string_view>

#include "stamper/stamper.h"

namespace morvenix {

// Plans the rename of stamper.working ("oldname newpattern") and prints the
// report, or the error report of the first check that fails. The new name is
// looked up in the old file's directory and reported without it.
void PlanRename(Stamper& stamper);

// The error report for one message: the heading, the command as typed, the
// message and the syntax lines.
void ReportRenameError(Stamper& stamper, std::string_view message);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_RENAME_H_
