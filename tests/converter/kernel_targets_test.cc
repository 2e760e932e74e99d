// SPDX-License-Identifier: MIT
#include "converter/kernel_targets.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <string>
#include <vector>

#include "converter/dialogue_converter.h"

namespace morvenix {
namespace {

// The targets found runnable are those Highway's own library finds, and the
// default kernel is the one its dispatch would take.
TEST(KernelTargetsTest, TargetsAreHighwaysOwn) {
  std::vector<std::int64_t> expected;
  for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    if ((target & (HWY_SCALAR | HWY_SVE_256 | HWY_SVE2_128 | HWY_AVX3_DL)) == 0) {
      expected.push_back(target);
    }
  }
  std::vector<std::int64_t> found = kernel_targets::Targets();
  std::vector<std::string> names;
  for (std::int64_t target : found) names.push_back(kernel_targets::TargetName(target));
  EXPECT_EQ(found, expected) << ::testing::PrintToString(names);
  using Target = DialogueConverter::Target;
  Target best = expected.empty() ? Target::kScalar : static_cast<Target>(expected.front());
  EXPECT_EQ(DialogueConverter::BestTarget(), best);
}

}  // namespace
}  // namespace morvenix
