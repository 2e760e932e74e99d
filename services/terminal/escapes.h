// SPDX-License-Identifier: MIT
// The control sequences the terminal layer sends, by name: the ECMA-48 and DEC
// ones every terminal the programs meet (xterm and its kin, the Linux
// console) understands. Character arrays, so that a signal handler can write
// them with write(2) as well as code that appends them to a string.
#ifndef MORVENIX_SERVICES_TERMINAL_ESCAPES_H_
#define MORVENIX_SERVICES_TERMINAL_ESCAPES_H_

#include "services/terminal/terminal_only.h"

namespace morvenix::escapes {

inline constexpr char kEscape = '\x1b';
// The start of a control sequence; parameters and the final byte follow
// ("C" right, "D" left, "d" to a row, "H" to a place, "m" colours).
inline constexpr char kCsi[] = "\x1b[";
// DECSC and DECRC: the cursor's place (and colours) kept and brought back.
inline constexpr char kSaveCursor[] =
    "\x1b"
    "7";
inline constexpr char kRestoreCursor[] =
    "\x1b"
    "8";
// Index: down a row, scrolling at the bottom, whatever the tty's output
// processing does with a line feed.
inline constexpr char kIndex[] =
    "\x1b"
    "D";
inline constexpr char kNormalColours[] = "\x1b[0m";
inline constexpr char kShowCursor[] = "\x1b[?25h";
// The two at once, as the terminal is left on every way out.
inline constexpr char kNormalColoursAndCursor[] = "\x1b[0m\x1b[?25h";
inline constexpr char kHideCursor[] = "\x1b[?25l";
inline constexpr char kCursorHome[] = "\x1b[H";
inline constexpr char kClearScreen[] = "\x1b[2J";
// Clears from the cursor to the end of the screen.
inline constexpr char kClearToEnd[] = "\x1b[J";
// Device status report 6: the terminal answers with its cursor's place.
inline constexpr char kAskCursorPlace[] = "\x1b[6n";

}  // namespace morvenix::escapes

#endif  // MORVENIX_SERVICES_TERMINAL_ESCAPES_H_
