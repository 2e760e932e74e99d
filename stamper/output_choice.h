// SPDX-License-Identifier: MIT
// The format of what vor prints to a redirected standard output, as the
// environment asks for it: VOR_OUTPUT=unix is UTF-8 with LF line ends; unset,
// empty or dos, code page 437 with CR LF.
#ifndef MORVENIX_STAMPER_OUTPUT_CHOICE_H_
#define MORVENIX_STAMPER_OUTPUT_CHOICE_H_

#include "services/unix_text.h"

namespace morvenix {

// The format VOR_OUTPUT names. Any other value is ignored (kDos) with one
// warning line on standard error, named by the program's name (ProgramName,
// services/process.h), no control byte of it shown.
OutputFormat VorOutputFormat();

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_OUTPUT_CHOICE_H_
