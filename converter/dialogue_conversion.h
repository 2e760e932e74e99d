// SPDX-License-Identifier: MIT
// ConvertFile: a whole text file converted into another, streamed in big
// buffers so that a file of any size, and a line of any length, takes the same
// small amount of memory. The output file is replaced only when the whole
// conversion has succeeded; the input may be the output itself.
//
// Why not line by line: a line of text is the unit of the conversion rules,
// but reading and writing lines one at a time (with their copies) would cost
// far more than the conversion itself, limit a line to the longest text, and
// empty an existing output before a single byte of it is known to succeed.
// Instead the bytes flow through one big buffer on each side, in one loop on
// the caller's thread (read a piece, convert it into the output buffer, write
// that when it is full), the line rules are kept as two bits of state between
// pieces (dialogue_converter.h), and a failure to read or write stops the
// conversion with the system's reason, so that the dialogue can say what went
// wrong and nothing of the user's is lost.
#ifndef MORVENIX_CONVERTER_DIALOGUE_CONVERSION_H_
#define MORVENIX_CONVERTER_DIALOGUE_CONVERSION_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "converter/conversion_result.h"
#include "converter/dialogue_converter.h"
#include "services/files.h"
#include "services/text.h"

namespace morvenix {

// Buffer sizes; the defaults are those of the program, tests make them small
// to put piece boundaries anywhere.
struct ConversionBuffers {
  std::size_t input = kStreamBufferSize;   // at least 1
  std::size_t output = kStreamBufferSize;  // at least 4
};

// Told after each piece read: the bytes of the input read so far, and its
// size when the conversion began (0 for an input of unknown size).
using ConversionProgress = std::function<void(std::uint64_t read, std::uint64_t size)>;

// Converts the file the input name means into the one the output name means
// (names as typed, mapped by `files`), by the conversion table and the line
// rules of dialogue_converter.h. On a failure to open, read, create or write, the
// conversion stops and an existing output is left as it was.
ConversionResult ConvertFile(FileSystem& files, const FileName& input_name,
                             const FileName& output_name, const ConversionBuffers& buffers = {},
                             DialogueConverter::Target kernel = DialogueConverter::BestTarget(),
                             const ConversionProgress& progress = {});

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_DIALOGUE_CONVERSION_H_
