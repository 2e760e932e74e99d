// SPDX-License-Identifier: MIT
#include "services/terminal/line_completion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace morvenix {
namespace {

using Keys = std::vector<std::pair<int, std::string>>;

// Completion goes by whole characters. The names é and è share their first byte, 0xC3, but half a
// character is no key, so that case adds nothing and rings the bell.
TEST(LineCompletionTest, Cases) {
  struct Case {
    const char* name;
    std::string typed;
    std::vector<std::string> choices;
    // Matters when there is nothing to add: "menu." with two choices rings the bell if false and
    // lists them if true.
    bool again;
    // Each key is a code page 437 code with the host's bytes for that character.
    Keys keys;
    // Names in code page 437 without their directory: "d/menu.asc" is listed as "menu.asc".
    std::vector<Text> listed;
    bool bell;
  };
  const Case cases[] = {
      {"no choice", "zz", {}, false, {}, {}, true},
      {"one choice",
       "me",
       {"menu.txt"},
       false,
       {{'n', "n"}, {'u', "u"}, {'.', "."}, {'t', "t"}, {'x', "x"}, {'t', "t"}},
       {},
       false},
      {"one choice, typed whole", "menu.txt", {"menu.txt"}, false, {}, {}, false},
      {"the common part",
       "m",
       {"menu.asc", "menu.txt"},
       false,
       {{'e', "e"}, {'n', "n"}, {'u', "u"}, {'.', "."}},
       {},
       false},
      {"nothing more: the bell", "menu.", {"menu.asc", "menu.txt"}, false, {}, {}, true},
      {"nothing more, again: the list",
       "d/menu.",
       {"d/menu.asc", "d/menu.txt"},
       true,
       {},
       {"menu.asc", "menu.txt"},
       false},
      // A character code page 437 lacks is one key, "?", with its own bytes;
      // é is its code page 437 code 130.
      {"characters past ASCII",
       "c",
       {"caf\xc3\xa9\xe2\x98\x83"},
       false,
       {{'a', "a"}, {'f', "f"}, {130, "\xc3\xa9"}, {'?', "\xe2\x98\x83"}},
       {},
       false},
      {"choices that share part of a character", "", {"\xc3\xa9", "\xc3\xa8"}, false, {}, {}, true},
      {"a listed name past ASCII", "", {"\xc3\xa9", "\xc3\xa8"}, true, {}, {"\x82", "\x8a"}, false},
      {"a control character ends the keys",
       "",
       {"ab\x01"},
       false,
       {{'a', "a"}, {'b', "b"}},
       {},
       false},
  };
  for (const Case& c : cases) {
    CompletionStep step = CompleteLine(c.typed, c.choices, c.again);
    EXPECT_EQ(step.keys, c.keys) << c.name;
    EXPECT_EQ(step.listed, c.listed) << c.name;
    EXPECT_EQ(step.bell, c.bell) << c.name;
  }
}

// Columns share the width of the longest choice, with two blanks between them. In the case of five
// choices that width is 3, so three columns would need 3 + 2 + 3 + 2 + 3 = 13 of the 12 there are.
// Two columns are used, and the five choices fill three rows.
TEST(LineCompletionTest, RowsInColumns) {
  struct Case {
    const char* name;
    std::vector<Text> choices;
    int width;
    std::vector<Text> rows;
  };
  // Widths 10 and 9 stand on either side of the limit: two columns of four need 4 + 2 + 4 = 10.
  const Case cases[] = {
      {"none", {}, 80, {}},
      {"one row", {"menu.asc", "menu.txt"}, 80, {"menu.asc  menu.txt"}},
      {"down the columns first", {"a1", "b22", "c3", "d4", "e5"}, 12, {"a1   d4", "b22  e5", "c3"}},
      {"the last column needs no blanks after it", {"abcd", "efgh"}, 10, {"abcd  efgh"}},
      {"one column where two do not fit", {"abcd", "efgh"}, 9, {"abcd", "efgh"}},
      {"a choice wider than the terminal stands alone",
       {"file1_04.txt", "x"},
       8,
       {"file1_04.txt", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CompletionRows(c.choices, c.width), c.rows) << c.name;
}

}  // namespace
}  // namespace morvenix
