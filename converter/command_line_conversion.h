// SPDX-License-Identifier: MIT
// The command line's conversion of a whole input into an output, streamed in
// big buffers as the dialogue's (dialogue_conversion.h), in the encoding given or the
// one that auto-detection finds, read once whatever the input is.
//
// Auto takes an input as UTF-8 when the 64 KiB from its first byte past ASCII
// (all before it is ASCII, which converts alike either way) hold more valid
// UTF-8 sequences of two to four bytes than bytes that are not valid UTF-8,
// or when it is all ASCII; otherwise as code page 437. The choice holds for
// the whole input: in UTF-8 a later byte that is not valid UTF-8 is taken as
// a code page 437 character (command_line_map.h), so that one stray byte spoils
// nothing, and a file and a pipe of the same bytes give the same output.
//
// An input that is UTF-16 or UTF-32 (its byte-order mark, or NUL bytes in
// more than 5 in 100 of its first 64 KiB) is refused unless code page 437 is
// named: text in those encodings cannot be converted byte by byte.
#ifndef MORVENIX_CONVERTER_COMMAND_LINE_CONVERSION_H_
#define MORVENIX_CONVERTER_COMMAND_LINE_CONVERSION_H_

#include <cstddef>
#include <optional>

#include "converter/command_line_converter.h"
#include "converter/conversion_result.h"
#include "services/files.h"

namespace morvenix {

inline constexpr std::size_t kDetectionWindow = std::size_t{64} << 10;

struct TextChoice {
  // The input's encoding; none for auto-detection.
  std::optional<TextEncoding> encoding;
  // The output's encoding; none for the input's.
  std::optional<TextEncoding> output;
  bool dos = false;                       // the dialogue's table and line rules
  bool vector = true;                     // false: the byte-by-byte reference (for tests)
  std::size_t window = kDetectionWindow;  // at least 1
  // The input's size, if known: set aside in the output as soon as the input
  // is known to be code page 437, whose output is no shorter (that also
  // finds a full disk early). UTF-8 mostly shrinks: nothing is set aside for
  // it, lest a disk that would hold the output refuse it.
  std::size_t reserve = 0;
  // The input comes as it is written (a pipe, a terminal): what each piece
  // gives goes out at once, as cat passes it on.
  bool stream = false;
};

// Converts all of `input` into `output` and commits it. On a failure the
// output is left uncommitted (an existing target stays as it was); an input
// in UTF-16 or UTF-32 is the input's failure, with the words "UTF-16 text is
// not supported" (or UTF-32), before anything is written.
ConversionResult ConvertText(InputFile& input, OutputFile& output, const TextChoice& choice);

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_COMMAND_LINE_CONVERSION_H_
