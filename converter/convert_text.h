// SPDX-License-Identifier: MIT
// The command line's conversion of a whole input into an output, streamed in
// big buffers as the dialogue's (convert_file.h), in the encoding given or the
// one that auto-detection finds.
//
// Auto takes an input as UTF-8 when it is valid UTF-8 throughout and holds at
// least one byte past ASCII, otherwise as code page 437. The choice is made
// on the 64 KiB from the first byte past ASCII (all before it is ASCII, which
// converts alike either way). A stream (a pipe, a terminal) cannot be read
// twice: there a later byte that is not valid UTF-8 is taken as a code page
// 437 character (text_map.h). A file can: its conversion stops at such a byte,
// to be done again as code page 437, so that UTF-8 files, the common case,
// are read once.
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
  // The input's encoding; none for auto-detection.
  std::optional<TextEncoding> encoding;
  bool dos = false;                       // the dialogue's line rules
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
// output is left uncommitted (an existing target stays as it was). With
// `not_utf8` given, auto-detection holds for the whole input: a byte that is
// not valid UTF-8 after UTF-8 was chosen (or a last character cut off) stops
// the conversion with nothing committed, sets `*not_utf8`, and the result is
// ok; the input is then code page 437.
ConversionResult ConvertText(InputFile& input, OutputFile& output, const TextChoice& choice,
                             bool* not_utf8 = nullptr);

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_CONVERT_TEXT_H_
