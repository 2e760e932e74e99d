// SPDX-License-Identifier: MIT
#include "stamper/startup.h"

#include <gtest/gtest.h>

namespace morvenix {
namespace {

// Calls three functions of the start-up directly with plain texts, without a console or a clock.
// CommandOf chooses the command from the start of the command tail, TailFrom cuts out the text
// from a given position on, and CheckProgramVersion restores the version text in place.
TEST(TailFromTest, TakesTheRestTrimmedOfBlanksAndNuls) {
  struct Case {
    const char* name;
    // Some texts hold a NUL and need a view with an explicit length, as a plain literal would end
    // there.
    std::string_view text;
    // Counted from 1: in "/file Hello World" position 6 is the blank after the word.
    Integer n;
    const char* expected;
  } const cases[] = {
      {"text after /FILE", "/file Hello World", 6, "Hello World"},
      {"brace after /FD", "/FD} text", 4, "} text"},
      {"blank before the brace is removed", "/FD } text", 4, "} text"},
      {"trailing blanks and NULs go", std::string_view("/RA x \0 ", 8), 4, "x"},
      {"inner blanks and a tab stay", "/RA  a  b\t", 4, "a  b\t"},
      {"position just past the end", "/RA", 4, ""},
      {"position far past the end", "/RA", 40, ""},
      {"position zero", "/RA", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TailFrom(c.text, c.n), c.expected) << c.name;
}

// Longer words still match, as /CLOCKS does, while shorter ones are placed output. /FD DATE begins
// with /FD too, so the longer form has to win.
TEST(CommandOfTest, CommandWordsByPrefixInTheirOrder) {
  struct Case {
    const char* tail;
    Command expected;
  } const cases[] = {
      {"", Command::kHelp},
      {"/CLOCK", Command::kClock},
      {"/clock  ", Command::kClock},
      {"/Clock", Command::kClock},
      {"/CLOCKS", Command::kClock},
      {"/CLOC", Command::kPlace},  // shorter than the word
      {"/REN a b", Command::kRename},
      {"/RENAME", Command::kRename},
      {"/re", Command::kPlace},
      {"/FILE x", Command::kFile},
      {"/file", Command::kFile},
      {"/FIL x", Command::kPlace},
      {"/RA x", Command::kRa},
      {"/RANGE", Command::kRa},
      {"/FD } x", Command::kFd},
      {"/FD", Command::kFd},
      {"/FDX", Command::kFd},
      {"/FD DATE", Command::kFdDate},
      {"/fd date 2.50", Command::kFdDate},
      {"/FD Dated entry", Command::kFdDate},
      {"/FDDATE", Command::kFdDate},
      {"/FD DAT", Command::kFd},
      {"/X 5 5", Command::kPlace},
      {"14 5 C Backup", Command::kPlace},
      {"Hello world", Command::kPlace},
  };
  for (const Case& c : cases) {
    // Compared as int so that a failure prints readable numbers.
    EXPECT_EQ(static_cast<int>(CommandOf(c.tail)), static_cast<int>(c.expected)) << c.tail;
  }
}

// The comparison is exact: a changed case or a trailing blank counts as altered.
TEST(CheckProgramVersionTest, PutsAnAlteredVersionBack) {
  for (const char* altered : {"9.99", "", "1.03NC", "1.03nc ", "1.04nc"}) {
    Text version = altered;
    CheckProgramVersion(version);
    EXPECT_EQ(version, "1.03nc") << "altered to \"" << altered << "\"";
  }
  Text version = "1.03nc";
  CheckProgramVersion(version);
  EXPECT_EQ(version, "1.03nc");
}

}  // namespace
}  // namespace morvenix
