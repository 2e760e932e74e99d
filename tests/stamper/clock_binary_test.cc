// SPDX-License-Identifier: MIT
// /CLOCK in the real binary, its clock stopped at each instant.
#include <gtest/gtest.h>

#include "tests/stamper/vor_runs.h"

namespace morvenix::tests {
namespace {

TEST(ClockBinaryTest, AnswersWithTheExitCode) {
  struct Case {
    const char* instant;
    const char* word;
    int status;
  } const cases[] = {
      {"1991-06-01 00:00:30", "/clock", 2},  // year too early, freshly reset
      {"1991-06-01 00:01:00", "/CLOCK", 1},  // year too early
      {"1992-06-01 00:00:30", "/Clock", 0},  // year set
      {"1980-01-01 00:00:00", "/CLOCK", 2}, {"2031-12-31 23:59:59", "/CLOCK", 0},
  };
  for (const Case& c : cases) {
    RunResult result = RunVor({.instant = c.instant, .arguments = {c.word}});
    EXPECT_EQ(result.status, c.status) << c.instant;
    EXPECT_EQ(result.output, "") << c.instant;
    EXPECT_EQ(result.errors, "") << c.instant;
  }
}

}  // namespace
}  // namespace morvenix::tests
