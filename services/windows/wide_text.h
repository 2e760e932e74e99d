// SPDX-License-Identifier: MIT
// The Windows base: UTF-16 as the system speaks it, the host bytes (UTF-8)
// that file names are kept in, code page 437 glyphs for the console, and the
// system's own words for a failure.
#ifndef MORVENIX_SERVICES_WINDOWS_WIDE_TEXT_H_
#define MORVENIX_SERVICES_WINDOWS_WIDE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/text.h"
#include "services/windows/windows_only.h"

namespace morvenix {

// UTF-8 into UTF-16. A byte that starts no valid UTF-8 character stands for
// its code page 437 glyph, so that no byte is lost.
std::wstring Widen(std::string_view utf8);
// UTF-16 into UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view wide);

// Host bytes as the contract's names take them: "/" for "\", which Windows
// takes as the same separator and the DOS name rules split at; a name in
// the system's own form ("\\?\C:\...", "\\.\...") as it is, since there
// "/" is no separator.
std::string HostPathBytes(std::string_view utf8);
// The same for a command tail, word by word: a word in the system's own
// form (to the next blank outside quotes) is kept as it is.
std::string HostTailBytes(std::string_view utf8);

// The code page 437 glyph of each byte in UTF-16, as a cell shows it.
wchar_t CellGlyph(unsigned char byte);

// The system's words for error `code` (GetLastError's), in code page 437,
// without the final full stop and line end: "Access is denied".
Text SystemWords(std::uint32_t code);

// This program's name for its messages: the executable's name without its
// folder and extension, in small letters, as cmd.exe users type it ("pex").
Text ProgramName();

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

#endif  // MORVENIX_SERVICES_WINDOWS_WIDE_TEXT_H_
