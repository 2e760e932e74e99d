// SPDX-License-Identifier: MIT
// The command line's conversion on arbitrary bytes: fed in pieces cut
// anywhere, the vector kernels give the reference's bytes, with the lines
// kept or by the dialogue's rules, and into the other encoding; in UTF-8 the
// output is valid UTF-8 and keeps every line end of the input; in code page
// 437 with the lines kept every byte maps by the box byte map.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "converter/command_line_conversion.h"
#include "converter/command_line_converter.h"
#include "converter/command_line_map.h"
#include "services/testing/memory_files.h"
#include "services/utf8.h"
#include "tests/fuzz/fuzz_input.h"

namespace morvenix {
namespace {

std::string ConvertInPieces(const std::string& in, TextEncoding encoding, bool dos, bool vector,
                            const std::vector<std::size_t>& pieces,
                            std::optional<TextEncoding> output = std::nullopt) {
  CommandLineConverter converter(encoding, dos, vector, output);
  std::string out;
  std::size_t done = 0;
  for (std::size_t k = 0; done < in.size(); ++k) {
    std::size_t take = std::min(in.size() - done, pieces[k % pieces.size()]);
    // Exactly the room the contract asks for, so that ASan sees any write past it.
    std::vector<char> buffer(3 * take + 74);
    std::size_t written = converter.Convert(in.data() + done, take, buffer.data());
    FUZZ_CHECK(written <= buffer.size());
    out.append(buffer.data(), written);
    done += take;
  }
  std::vector<char> end(11);
  std::size_t written = converter.Finish(end.data());
  FUZZ_CHECK(written <= end.size());
  out.append(end.data(), written);
  return out;
}

bool ValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length =
        static_cast<unsigned char>(text[i]) < 0x80 ? 1 : Utf8SequenceLength(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string LineEnds(const std::string& text) {
  std::string ends;
  for (char c : text) {
    if (c == '\r' || c == '\n') ends += c;
  }
  return ends;
}

}  // namespace
}  // namespace morvenix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvenix;
  fuzz::Input in(data, size);
  std::vector<std::size_t> pieces;
  std::size_t count = 1 + in.Byte() % 8;
  bool any = false;
  for (std::size_t k = 0; k < count; ++k) {
    pieces.push_back(in.Byte());
    any = any || pieces.back() != 0;
  }
  if (!any) pieces.push_back(1);
  const std::size_t buffer = 1 + in.Byte() % 80;
  const std::size_t window = 1 + in.Byte() % 64;
  std::string input = in.Rest();

  for (TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kCp437}) {
    for (bool dos : {false, true}) {
      std::string expected = ConvertInPieces(input, encoding, dos, false, {input.size() + 1});
      FUZZ_CHECK(ConvertInPieces(input, encoding, dos, false, pieces) == expected);
      FUZZ_CHECK(ConvertInPieces(input, encoding, dos, true, pieces) == expected);
      FUZZ_CHECK(ConvertInPieces(input, encoding, dos, true, {input.size() + 1}) == expected);
      if (encoding == TextEncoding::kUtf8) FUZZ_CHECK(ValidUtf8(expected));
      if (!dos) FUZZ_CHECK(LineEnds(expected) == LineEnds(input));
      if (encoding == TextEncoding::kCp437 && !dos) {
        FUZZ_CHECK(expected.size() == input.size());
        for (std::size_t i = 0; i < input.size(); ++i) {
          auto b = static_cast<unsigned char>(input[i]);
          FUZZ_CHECK(static_cast<unsigned char>(expected[i]) == command_line_map::kBoxByteMap[b]);
        }
      }
      // Into the other encoding: the reference and the kernels agree, and
      // into UTF-8 the output is valid.
      const TextEncoding other =
          encoding == TextEncoding::kUtf8 ? TextEncoding::kCp437 : TextEncoding::kUtf8;
      std::string recoded = ConvertInPieces(input, encoding, dos, false, {input.size() + 1}, other);
      FUZZ_CHECK(ConvertInPieces(input, encoding, dos, true, pieces, other) == recoded);
      if (other == TextEncoding::kUtf8) FUZZ_CHECK(ValidUtf8(recoded));
    }
  }

  // Auto-detection on the stream: the output is one of the two encodings'.
  MemoryFileSystem files;
  files.AddFile("in", input);
  auto opened = files.OpenPath("in", buffer);
  auto created = files.CreatePath("out", 200);
  FUZZ_CHECK(opened.ok() && created.ok());
  auto input_file = std::move(opened).value();
  auto output_file = std::move(created).value();
  TextChoice choice;
  choice.window = window;
  ConversionResult result = ConvertText(*input_file, *output_file, choice);
  output_file.reset();
  // Only an input that looks like UTF-16 or UTF-32 is refused, with nothing written.
  if (!result.ok()) {
    FUZZ_CHECK(result.failure == ConversionResult::Failure::kInput);
    FUZZ_CHECK(result.status.words().find(" text is not supported") != std::string::npos);
    FUZZ_CHECK(!files.Contents("out").has_value());
    return 0;
  }
  std::string out = files.Contents("out").value_or("");
  FUZZ_CHECK(out == ConvertInPieces(input, TextEncoding::kUtf8, false, false, {input.size() + 1}) ||
             out == ConvertInPieces(input, TextEncoding::kCp437, false, false, {input.size() + 1}));
  return 0;
}
