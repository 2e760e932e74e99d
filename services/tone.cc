// SPDX-License-Identifier: MIT
#include "services/tone.h"

#include <memory>

namespace morvenix {
namespace {

// Its operations are empty overrides and it holds no state, so calls may come in any order and
// return at once.
class SilentToneOutput : public ToneOutput {
 public:
  void StartTone(int /*hertz*/) override {}
  void StopTone() override {}
  void WaitUnits(int /*units*/) override {}
};

}  // namespace

std::unique_ptr<ToneOutput> NewSilentToneOutput() { return std::make_unique<SilentToneOutput>(); }

}  // namespace morvenix
