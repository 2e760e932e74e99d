// SPDX-License-Identifier: MIT
// pex as a filter: `pex [OPTION]... INPUT [OUTPUT]`, for scripts and pipes.
// The dialogue (pex.h) is what pex does with no arguments at all; this is
// everything else, so nothing that works without arguments changes.
//
// INPUT and OUTPUT are host paths, used exactly as given (no case rule, no
// wildcards); "-" is standard input or output, and a missing OUTPUT is
// standard output. The output is written by the file system's rules for a
// replaced file (files.h): an existing one is replaced as `>` would allow,
// only once the whole conversion has succeeded, so the input may be the
// output. There is no banner, question or chirp.
//
// Options, in the manner of GNU getopt_long (anywhere before "--", long names
// abbreviated to any unique prefix):
//   --from=ENCODING  auto (the default), cp437 or utf-8 (also utf8), any case
//   --dos            the dialogue's line rules: CR LF after every line, a
//                    lone LF and TAB as "^"
//   --help, --version
//
// Exit status: 0 done; 1 an input that cannot be read (or is UTF-16 or UTF-32
// text) or an output that cannot be written, with one line "pex: NAME:
// reason" (the output is then left as it was); 2 a wrong command line, with
// the problem and a usage line; 74 a standard output ("-", or no OUTPUT)
// that cannot be written; 74 without a message for an output whose reader
// has left (services/exit_status.h).
#ifndef MORVENIX_CONVERTER_COMMAND_LINE_H_
#define MORVENIX_CONVERTER_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "services/process.h"

namespace morvenix {

// Runs pex on its arguments (those after the program's name, at least one)
// and gives the exit status.
int PexCommandLine(const std::vector<std::string>& arguments, CommandLineHost& host);

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_COMMAND_LINE_H_
