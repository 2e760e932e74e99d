// SPDX-License-Identifier: MIT
// What a whole conversion gives back, the dialogue's (dialogue_conversion.h)
// and the command line's (command_line_conversion.h) alike: which of its two
// files failed, if either, and the host's reason.
#ifndef MORVENIX_CONVERTER_CONVERSION_RESULT_H_
#define MORVENIX_CONVERTER_CONVERSION_RESULT_H_

#include "services/status.h"

namespace morvenix {

struct ConversionResult {
  enum class Failure { kNone, kInput, kOutput };
  // Which file failed, if any, and how ("Permission denied").
  Failure failure = Failure::kNone;
  Status status;

  bool ok() const { return failure == Failure::kNone; }
};

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_CONVERSION_RESULT_H_
