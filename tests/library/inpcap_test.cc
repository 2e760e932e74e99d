// SPDX-License-Identifier: MIT
#include "library/inpcap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/constants.h"
#include "services/testing/memory_console.h"

namespace morvenix {
namespace {

// One call of InpCap: the keys are queued beforehand, and when_ended is the answer expected if
// they run out before an allowed one turns up.
struct InpCapCase {
  const char* name;
  std::string allowed;
  std::vector<int> keys;
  std::string when_ended;
  std::string result;
  std::size_t keys_left;  // what the call must leave on the keyboard
};

class InpCapTest : public ::testing::TestWithParam<InpCapCase> {};

// Checks both the answer and what remains queued, since reading past the accepted key would
// swallow input meant for the next prompt. With "OT" allowed and x, 13, 27, blank, t, o typed, the
// first four are dropped, t is returned as "T" and o stays, so one key is left.
TEST_P(InpCapTest, TakesKeysUntilOneIsAllowed) {
  const InpCapCase& c = GetParam();
  MemoryConsole console;
  for (int key : c.keys) console.Type({key});
  // Starts with a text that no row expects, so a call that leaves the result untouched fails.
  Text result = "unset";
  InpCap(console, c.allowed, result, c.when_ended);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(console.keys_left(), c.keys_left);
}

const std::string kSpaceEsc = std::string(SpaceChar) + std::string(EscChar);

// With an empty allowed set the call takes one look and accepts whatever is there: q comes back as
// "Q" while r stays queued. With no key the answer is a single zero character, not an empty text
// and not when_ended, which is why that row builds a string of length 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, InpCapTest,
    ::testing::Values(
        InpCapCase{"LowerCaseIsUpperCased", "OT", {'o'}, "T", "O", 0},
        InpCapCase{"UpperCaseAccepted", "OT", {'T'}, "T", "T", 0},
        InpCapCase{"OthersDroppedUntilAllowed", "OT", {'x', 13, 27, ' ', 't', 'o'}, "T", "T", 1},
        InpCapCase{
            "ExtendedKeysDropped", "OT", {keys::kF1, keys::kUp, keys::kDelete, 'o'}, "T", "O", 0},
        // F1 is the character 197 (256 - 59): an allowed set holding it takes F1.
        InpCapCase{"ExtendedKeyAsCharacter", "\xc5", {'a', keys::kF1}, "x", "\xc5", 0},
        InpCapCase{"EscapeAtHelpPrompt", kSpaceEsc, {'q', 27, ' '}, "\x1b", "\x1b", 1},
        InpCapCase{"InputEndsBeforeAnyKey", kSpaceEsc, {}, "\x1b", "\x1b", 0},
        InpCapCase{"InputEndsAfterDroppedKeys", "OT", {'a', 'b', keys::kF1}, "T", "T", 0},
        InpCapCase{"EmptySetOneLookWithKey", "", {'q', 'r'}, "x", "Q", 1},
        InpCapCase{"EmptySetOneLookWithoutKey", "", {}, "x", std::string(1, '\0'), 0},
        InpCapCase{"EmptySetExtendedKey", "", {keys::kF1}, "x", "\xc5", 0},
        // Only a to z change case: code page 437's accented letters stay.
        InpCapCase{"OnlyAsciiUpperCased", "\x81", {0x81}, "x", "\x81", 0}),
    [](const ::testing::TestParamInfo<InpCapCase>& row) { return std::string(row.param.name); });

// The keyboard starts empty and gains a key only when InpCap waits. Z and F1 are not in the
// allowed set, so each sends it back to wait, and the third wait brings the o that ends the call:
// three keys, three waits.
TEST(InpCapWaitTest, BlocksBetweenKeysInsteadOfPolling) {
  MemoryConsole console;
  std::vector<std::string> seen;
  int rounds = 0;
  // Each wait hands over one more key, as a user typing slowly would.
  console.set_on_wait([&](MemoryConsole& c) {
    ++rounds;
    if (rounds == 1) c.Type("z");
    if (rounds == 2) c.Type({keys::kF1});
    if (rounds == 3) c.Type("o");
  });
  Text result;
  InpCap(console, "OT", result, "T");
  EXPECT_EQ(result, "O");
  EXPECT_EQ(console.waits(), 3);
}

// No key is queued and no wait handler is set, so the single look of an empty allowed set must
// return at once.
TEST(InpCapWaitTest, EmptySetNeverWaits) {
  MemoryConsole console;
  Text result;
  InpCap(console, "", result, "x");
  EXPECT_EQ(console.waits(), 0);
}

}  // namespace
}  // namespace morvenix
