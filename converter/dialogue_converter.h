// SPDX-License-Identifier: MIT
// The streaming core of the conversion: bytes of a text file in, converted
// bytes with CR LF line ends out, in pieces of any size.
//
// The line rules: a line ends at CR; a LF right after it belongs to the line
// end; a lone LF, the byte 26 and every other byte are ordinary characters and
// go through the conversion table. Every line end is written as CR LF, also a
// last line that has none, and an empty input gives an empty output. Nothing
// but two bits of state (a CR whose LF is still due, a line begun) is kept
// between pieces, so a line of any length and a CR at the end of one piece
// with its LF at the start of the next are handled alike.
#ifndef MORVENIX_CONVERTER_DIALOGUE_CONVERTER_H_
#define MORVENIX_CONVERTER_DIALOGUE_CONVERTER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "converter/dialogue_kernel.h"

namespace morvenix {

class DialogueConverter {
 public:
  // Which kernel computes the map; each gives the same bytes. Besides the
  // byte-by-byte reference (kScalar), a target is one of the instruction
  // sets Highway compiled the kernel for, named by its target bit (HWY_AVX2,
  // HWY_NEON, ...).
  enum class Target : std::int64_t { kScalar = 0 };

  // The fastest target this processor runs (the one Highway's dynamic
  // dispatch would choose).
  static Target BestTarget();
  // Every target this processor runs: the reference first, the best last.
  static std::vector<Target> SupportedTargets();
  // "scalar", or Highway's name of the target ("AVX2", "NEON", "EMU128").
  static const char* TargetName(Target target);

  // A target this processor cannot run is replaced by the best one it can.
  explicit DialogueConverter(Target kernel = BestTarget());

  // The target whose kernel this converter runs.
  Target target() const { return kernel_; }

  // How many input bytes Convert may take when `room` bytes of output space
  // are free: a byte gives at most two (a lone CR becomes CR LF), and a line
  // end left open by the last piece one more. 0 when room is under 3.
  static std::size_t InputFor(std::size_t room) { return room < 3 ? 0 : (room - 1) / 2; }

  // Converts the next `size` bytes of the input into `out`, which must have
  // room for 2 * size + 1 bytes, and gives the number of bytes written.
  std::size_t Convert(const char* in, std::size_t size, char* out);
  // Ends the output after the last piece: the line end of a last line that
  // had none (at most 2 bytes into `out`). The converter then starts afresh.
  std::size_t Finish(char* out);

 private:
  Target kernel_;
  // The block function of a Highway kernel; null for the reference.
  dialogue_kernel::BlocksFunction blocks_ = nullptr;
  // The last byte taken was a CR and its LF is still to be written.
  bool pending_lf_ = false;
  // Something has been written since the last line end.
  bool line_open_ = false;
};

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_DIALOGUE_CONVERTER_H_
