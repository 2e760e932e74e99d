// SPDX-License-Identifier: MIT
// PEX: the converter's main module. It shows its title, then asks for a file
// to convert and a file to save to, asks before overwriting, converts (see
// dialogue_conversion.h), chirps, and asks again until an empty answer ends it. "/T"
// shows the conversion table instead.
//
// All of it is standard output and the keyboard, so it runs the same from a
// pipe: `printf 'in.txt\nout.txt\n\n' | pex`. On a standard input that is not
// a terminal its bytes are the keys, in order: a name is the bytes up to a LF
// (a CR before it dropped), and so is the answer to the overwrite question,
// which overwrites only when the line is exactly "O" or "o"; any other line
// means "T". So `printf 'in.txt\nout.txt\nO\nnext.txt\nnext.out\n\n'`
// overwrites out.txt. At the end of the input every name is empty and the
// program ends; the overwrite question then counts as "T", so nothing is
// overwritten. On a terminal the answer is one key.
//
// Names keep the bytes they were typed in (FileName), so that a name with
// characters code page 437 lacks still names exactly its own file.
#ifndef MORVENIX_CONVERTER_PEX_H_
#define MORVENIX_CONVERTER_PEX_H_

#include "services/program.h"

namespace morvenix {

// The whole program; ends through EndProgram with status 0 at an empty answer.
void Pex(Context& context);

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_PEX_H_
