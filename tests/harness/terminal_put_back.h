// SPDX-License-Identifier: MIT
#ifndef MORVENIX_TESTS_HARNESS_TERMINAL_PUT_BACK_H_
#define MORVENIX_TESTS_HARNESS_TERMINAL_PUT_BACK_H_

#include <gtest/gtest.h>

#include "tests/harness/pty_terminal.h"

namespace morvenix::tests {

// The terminal as the program found it once it has ended: the same mode, the
// cursor shown and the pen normal.
inline void ExpectTerminalPutBack(const PtyTerminal& term) {
  EXPECT_TRUE(SameMode(term.ModeBefore(), term.ModeAfter()))
      << "before: " << DescribeMode(term.ModeBefore())
      << "\nafter:  " << DescribeMode(term.ModeAfter());
  EXPECT_TRUE(term.CursorVisible());
  EXPECT_TRUE(term.NormalPen());
}

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_HARNESS_TERMINAL_PUT_BACK_H_
