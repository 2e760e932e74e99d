// SPDX-License-Identifier: MIT
#include "services/windows/system_words.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace morvenix {
namespace {

TEST(SystemWordsTest, HaveNoFullStopOrLineEnd) {
  Text words = SystemWords(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(words.empty());
  EXPECT_NE(words.back(), '.');
  EXPECT_NE(words.back(), '\n');
  EXPECT_EQ(words.find('\r'), Text::npos);
}

}  // namespace
}  // namespace morvenix
