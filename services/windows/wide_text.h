// SPDX-License-Identifier: MIT
// The Windows base: UTF-16 as the system speaks it, the host bytes (UTF-8)
// that file names are kept in, and code page 437 glyphs for the console.
#ifndef MORVENIX_SERVICES_WINDOWS_WIDE_TEXT_H_
#define MORVENIX_SERVICES_WINDOWS_WIDE_TEXT_H_

#include <string>
#include <string_view>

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

// The code page 437 glyph of each byte in UTF-16, as a cell shows it.
wchar_t CellGlyph(unsigned char byte);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_WIDE_TEXT_H_
