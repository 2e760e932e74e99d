// SPDX-License-Identifier: MIT
// The command line's conversion of a whole input into an output, streamed in
// big buffers as the dialogue's (convert_file.h), in the encoding given or the
// one that auto-detection finds.
//
// Auto takes an input as UTF-8 when it is valid UTF-8 throughout and holds at
// least one byte past ASCII, otherwise as code page 437. A whole file is
// looked at first (DetectWholeInput); a stream (a pipe, a terminal) cannot
// be read twice, so there the choice is made on the 64 KiB from its first
// byte past ASCII (all before it is ASCII, which converts alike either way),
// and a later byte that is not valid UTF-8 is taken as a code page 437
// character (text_map.h).
#ifndef MORVENIX_CONVERTER_CONVERT_TEXT_H_
#define MORVENIX_CONVERTER_CONVERT_TEXT_H_

#include <cstddef>
#include <optional>

#include "converter/convert_file.h"
#include "converter/text_converter.h"
#include "services/files.h"

namespace morvenix {

inline constexpr std::size_t kDetectionWindow = std::size_t{64} << 10;

struct TextChoice {
  // The input's encoding; none for auto-detection on the stream.
  std::optional<TextEncoding> encoding;
  bool dos = false;                       // the dialogue's line rules
  bool vector = true;                     // false: the byte-by-byte reference (for tests)
  std::size_t window = kDetectionWindow;  // at least 1
};

// Auto's choice for an input read in full: reads it up to its end, or up to
// its first byte that is not valid UTF-8. False, with `reason`, when reading
// failed.
bool DetectWholeInput(InputFile& input, TextEncoding& encoding, Text& reason);

// Converts all of `input` into `output` and commits it. On a failure the
// output is left uncommitted (an existing target stays as it was).
ConversionResult ConvertText(InputFile& input, OutputFile& output, const TextChoice& choice);

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_CONVERT_TEXT_H_
