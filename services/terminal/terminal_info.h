// SPDX-License-Identifier: MIT
// What the environment says about the terminal: the colours of its terminfo
// entry, whether it takes 24-bit colour and whether text is UTF-8.
//
// The compiled terminfo entry is read directly (a few hundred bytes, two
// simple formats) rather than through a curses library, and only when a
// program asks whether the display has colours.
#ifndef MORVENIX_SERVICES_TERMINAL_TERMINAL_INFO_H_
#define MORVENIX_SERVICES_TERMINAL_TERMINAL_INFO_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/terminal/terminal_only.h"

namespace morvenix {

// The colour count ("colors") of a compiled terminfo entry, legacy (16-bit
// numbers) or extended-number (32-bit) format; -1 when the entry has none or
// cancels it; nullopt when the bytes are not a valid entry.
std::optional<int> ParseTerminfoColours(std::string_view entry);

// The directories searched for compiled entries, in order: $TERMINFO,
// ~/.terminfo, each of $TERMINFO_DIRS (an empty element standing for the
// system directories), then the system directories. Null arguments are unset
// variables.
std::vector<std::string> TerminfoDirectories(const char* terminfo, const char* home,
                                             const char* terminfo_dirs);

// The colour count of the entry for `term` in the first of `directories` that
// has one (as d/name or, hashed, 64/name); nullopt when no readable, valid
// entry exists or `term` is not a plain name.
std::optional<int> TerminfoColours(std::string_view term,
                                   const std::vector<std::string>& directories);

// Whether the display shows only one colour: `term` unset, empty or "dumb",
// or its terminfo entry gives fewer than 8 colours. A terminal type without an
// entry counts as a colour one.
bool MonochromeTerminal(const char* term, const std::vector<std::string>& directories);

// Whether the entry for `term` exists and gives no colours at all.
bool ColourlessTerminal(const char* term, const std::vector<std::string>& directories);

// Whether COLORTERM says the terminal renders 24-bit colour.
bool TrueColourTerminal(const char* colorterm);

// Whether the locale's character set is UTF-8, from the first set and
// non-empty of LC_ALL, LC_CTYPE and LANG.
bool Utf8Locale(const char* lc_all, const char* lc_ctype, const char* lang);

// What the environment says about the terminal, read once per run. Unset
// variables are empty.
struct TerminalEnvironment {
  std::string term;           // TERM
  std::string terminfo;       // TERMINFO
  std::string home;           // HOME
  std::string terminfo_dirs;  // TERMINFO_DIRS
  bool utf8 = false;          // the locale's character set is UTF-8
  bool true_colour = false;   // COLORTERM says 24-bit colour

  // A terminal that understands no control sequences: TERM unset, empty or
  // "dumb".
  bool Dumb() const { return term.empty() || term == "dumb"; }
  // MonochromeTerminal for this TERM, with the terminfo entry looked up in
  // the directories these variables name.
  bool Monochrome() const;
  // Whether the terminfo entry for this TERM gives no colours at all (as
  // vt100's): such a terminal gets no colour sequences.
  bool Colourless() const;
};

TerminalEnvironment ReadTerminalEnvironment();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_TERMINAL_INFO_H_
