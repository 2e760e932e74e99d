// SPDX-License-Identifier: MIT
// The streaming core of the command line's conversion: bytes of a text in
// code page 437 or UTF-8 in, converted bytes out, in pieces of any size.
//
// By default only the box drawings and blocks change (command_line_map.h): the lines
// stay as the input has them (LF, CR LF, a lone CR, a last line without a
// line end), and so does every other character, TAB and the control codes
// included. Under the dialogue's line rules (`dos`) the output is what the
// dialogue writes: its whole table, CR LF after every line, a lone LF and TAB
// as "^"; for code page 437 that is the dialogue's own converter
// (dialogue_converter.h).
//
// The output is in the input's encoding, or in the one asked for: code page
// 437 into UTF-8 writes each code 128 to 255 as its character (control codes
// stay bytes), UTF-8 into code page 437 writes each character as its code, "?"
// where code page 437 lacks it, and drops a byte-order mark at the start.
//
// Between pieces only the bytes of a UTF-8 character cut by the end of a
// piece (at most 3) and the line state of the dialogue's rules are kept.
#ifndef MORVENIX_CONVERTER_COMMAND_LINE_CONVERTER_H_
#define MORVENIX_CONVERTER_COMMAND_LINE_CONVERTER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "converter/command_line_kernel.h"
#include "converter/command_line_map.h"
#include "converter/dialogue_converter.h"

namespace morvenix {

enum class TextEncoding { kCp437, kUtf8 };

class CommandLineConverter {
 public:
  // Reads `encoding` and writes `output` (the input's own when none).
  // `vector` false takes the byte-by-byte reference instead of the best
  // kernel this processor runs (for tests; both give the same bytes).
  // `at_start` false when other bytes of the input came before, so that a
  // byte-order mark is no longer one.
  CommandLineConverter(TextEncoding encoding, bool dos, bool vector = true,
                       std::optional<TextEncoding> output = std::nullopt, bool at_start = true);

  // How many input bytes Convert may take when `room` bytes of output space
  // are free: a byte gives at most three (an invalid byte of UTF-8, or a code
  // of code page 437 into UTF-8, becomes its character), the bytes held from
  // the last piece nine more, and a vector store may reach up to 64 bytes
  // past the end. 0 when room is under 77.
  static std::size_t InputFor(std::size_t room) {
    return room < kSlack + 3 ? 0 : (room - kSlack) / 3;
  }

  // Converts the next `size` bytes of the input into `out`, which must have
  // room for 3 * size + 74 bytes, and gives the number of bytes written.
  std::size_t Convert(const char* in, std::size_t size, char* out);
  // Under the dialogue's rules, writes the LF of a CR that ended the last
  // piece (0 or 1 byte into `out`), for a caller that knows the next byte is
  // no LF and goes on with another converter.
  std::size_t EndPendingLine(char* out);
  // Ends the output after the last piece: the bytes of a character the end
  // cut off, each taken as code page 437, and under the dialogue's rules the
  // line end of a last line that had none (at most 11 bytes into `out`).
  std::size_t Finish(char* out);

  // Whether a byte that is not valid UTF-8 has been met (and taken as code
  // page 437) since the start.
  bool met_invalid() const { return state_.invalid; }

 private:
  static constexpr std::size_t kSlack = 74;

  // The conversion in the input's encoding, before any change of encoding.
  std::size_t ConvertInInput(const char* in, std::size_t size, char* out);
  // The UTF-8 run of this converter's rules and output.
  const command_line_map::Byte* RunUtf8(const command_line_map::Byte* p,
                                        const command_line_map::Byte* stop,
                                        const command_line_map::Byte* end,
                                        command_line_map::Byte*& o);
  // Writes `[begin, end)`, converted already, in the output's encoding.
  std::size_t Recode(const char* begin, const char* end, char* out);

  TextEncoding encoding_;
  TextEncoding output_;
  bool dos_;
  // The conversion writes the input's encoding and is then recoded: code
  // page 437 into UTF-8, or the dialogue's UTF-8 into code page 437.
  bool recode_;
  const command_line_map::UnicodeTables& tables_;
  command_line_kernel::Kernels kernels_{};
  DialogueConverter dos_cp437_;
  command_line_map::RunState state_;
  command_line_map::RunState recode_state_;
  bool line_open_ = false;  // under the dialogue's rules: a line is not ended yet
  command_line_map::Byte held_[4] = {};
  std::size_t held_size_ = 0;
  std::vector<char> scratch_;
};

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_COMMAND_LINE_CONVERTER_H_
