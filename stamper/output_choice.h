// SPDX-License-Identifier: MIT
// The format of what vor prints to a redirected standard output, as the
// environment asks for it: VOR_OUTPUT=unix is UTF-8 with LF line ends; unset,
// empty or dos, code page 437 with CR LF.
#ifndef MORVENIX_STAMPER_OUTPUT_CHOICE_H_
#define MORVENIX_STAMPER_OUTPUT_CHOICE_H_

#include "services/unix_text.h"

namespace morvenix {

// The format VOR_OUTPUT names. Any other value is ignored (kDos) with one
// warning line on standard error, named by the program's name in `argv0`
// (its last part; "vor" when there is none), no control byte of it shown.
OutputFormat VorOutputFormat(const char* argv0);

}  // namespace morvenix

#endif  // MORVENIX_STAMPER_OUTPUT_CHOICE_H_
