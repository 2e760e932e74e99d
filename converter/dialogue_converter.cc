// SPDX-License-Identifier: MIT
#include "converter/dialogue_converter.h"

#include <algorithm>
#include <cstdint>

#include "converter/dialogue_map.h"
#include "converter/kernel_targets.h"

namespace morvenix {
using dialogue_map::Byte;
using dialogue_map::ScalarRun;

// Targets() lists the best target first, so its front is the answer; an empty list leaves the
// byte-by-byte reference.
DialogueConverter::Target DialogueConverter::BestTarget() {
  std::vector<std::int64_t> targets = kernel_targets::Targets();
  return targets.empty() ? Target::kScalar : static_cast<Target>(targets.front());
}

std::vector<DialogueConverter::Target> DialogueConverter::SupportedTargets() {
  std::vector<std::int64_t> targets = kernel_targets::Targets();
  std::vector<Target> kernels{Target::kScalar};
  // Walked backwards, the best-first list ends with the best target, which the constructor relies
  // on when it takes back().
  for (auto target = targets.rbegin(); target != targets.rend(); ++target) {
    kernels.push_back(static_cast<Target>(*target));
  }
  return kernels;
}

const char* DialogueConverter::TargetName(Target target) {
  if (target == Target::kScalar) return "scalar";
  return kernel_targets::TargetName(static_cast<std::int64_t>(target));
}

DialogueConverter::DialogueConverter(Target kernel) : kernel_(kernel) {
  std::vector<Target> supported = SupportedTargets();
  if (std::find(supported.begin(), supported.end(), kernel_) == supported.end()) {
    kernel_ = supported.back();
  }
  // For the reference blocks_ stays null, which sends Convert down the byte-by-byte path alone.
  if (kernel_ != Target::kScalar) {
    blocks_ = dialogue_kernel::BlocksFor(static_cast<std::int64_t>(kernel_));
  }
}

std::size_t DialogueConverter::Convert(const char* in, std::size_t size, char* out) {
  // An empty piece must leave a due LF pending, since the code below reads *p.
  if (size == 0) return 0;
  const Byte* begin = reinterpret_cast<const Byte*>(in);
  const Byte* p = begin;
  const Byte* end = p + size;
  Byte* o = reinterpret_cast<Byte*>(out);
  // The last piece ended in a CR, already written. Its LF is written now whatever comes next, and
  // an LF in the input is taken with it, not mapped.
  if (pending_lf_) {
    *o++ = '\n';
    pending_lf_ = false;
    p += (*p == '\n');
  }
  if (blocks_ != nullptr) {
    // The blocks look at the byte before each: the first byte of the piece
    // goes on its own.
    if (p == begin) p = ScalarRun(p, p + 1, end, o, pending_lf_);
    p = blocks_(p, end, &o);
  }
  // Takes the tail too short for a block; only a CR as the piece's last byte sets pending_lf_.
  p = ScalarRun(p, end, end, o, pending_lf_);
  std::size_t written = static_cast<std::size_t>(o - reinterpret_cast<Byte*>(out));
  // The only LFs written are those of line ends.
  if (written > 0) line_open_ = o[-1] != '\n';
  return written;
}

std::size_t DialogueConverter::Finish(char* out) {
  std::size_t written = 0;
  // Tested first because a trailing CR also leaves line_open_ set: "a" CR needs one more byte, a
  // bare "a" two.
  if (pending_lf_) {
    out[written++] = '\n';
  } else if (line_open_) {
    out[written++] = '\r';
    out[written++] = '\n';
  }
  pending_lf_ = false;
  line_open_ = false;
  return written;
}

}  // namespace morvenix
