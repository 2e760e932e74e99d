// SPDX-License-Identifier: MIT
// The Windows base: the command line as Windows hands it over, its tail as
// DOS took it and its arguments as the C runtime splits them.
#ifndef MORVENIX_SERVICES_WINDOWS_COMMAND_TAIL_H_
#define MORVENIX_SERVICES_WINDOWS_COMMAND_TAIL_H_

#include <string>
#include <string_view>
#include <vector>

#include "services/windows/windows_only.h"

namespace morvenix {

// A command tail's host bytes as the contract's names take them, word by
// word as HostPathBytes (wide_text.h) takes a name: a word in the system's
// own form (to the next blank outside quotes) is kept as it is.
std::string HostTailBytes(std::string_view utf8);

// The command tail of a command line as Windows hands it over: everything
// after the program's name (quoted or not) and the blanks after it; quotes
// stay. The name ends at a blank, or at a "/" as on DOS (`vor/CLOCK`).
std::wstring_view CommandTail(std::wstring_view command_line);

// The arguments of a command tail as the C runtime splits them: at blanks
// outside quotes; 2n backslashes and a quote are n backslashes and the quote
// opens or closes, 2n+1 are n and a quote of the text; inside quotes, two
// quotes are one of the text.
std::vector<std::wstring> SplitArguments(std::wstring_view tail);
// This process's arguments after its name, so split, in UTF-8.
std::vector<std::string> CommandLineArguments();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_COMMAND_TAIL_H_
