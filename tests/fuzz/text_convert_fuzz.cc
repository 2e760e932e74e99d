// SPDX-License-Identifier: MIT
// The command line's conversion on arbitrary bytes: fed in pieces cut
// anywhere, the vector kernels give the reference's bytes, with the lines
// kept or by the dialogue's rules; in UTF-8 the output is valid UTF-8 and
// keeps every line end of the input; in code page 437 with the lines kept
// every byte maps by the table.
#include <cstdint>
#include <string>
#include <vector>

#include "converter/conversion_table.h"
#include "converter/convert_text.h"
#include "converter/text_converter.h"
#include "services/testing/memory_files.h"
#include "services/utf8.h"
#include "tests/fuzz/fuzz_input.h"

namespace morvenix {
namespace {

std::string ConvertInPieces(const std::string& in, TextEncoding encoding, bool dos, bool vector,
                            const std::vector<std::size_t>& pieces) {
  TextConverter converter(encoding, dos, vector);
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
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : Utf8Length(lead);
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!Utf8Continues(lead, k, static_cast<unsigned char>(text[i + k]))) return false;
    }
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
          bool kept = b == '\r' || b == '\n' || b == '\t';
          FUZZ_CHECK(static_cast<unsigned char>(expected[i]) == (kept ? b : kConversionMap[b]));
        }
      }
    }
  }

  // Auto-detection on the stream: the output is one of the two encodings'.
  MemoryFileSystem files;
  files.AddFile("in", input);
  Text reason;
  auto input_file = files.OpenPath("in", buffer, reason);
  auto output_file = files.CreatePath("out", 200, reason);
  FUZZ_CHECK(input_file && output_file);
  TextChoice choice;
  choice.window = window;
  FUZZ_CHECK(ConvertText(*input_file, *output_file, choice).ok());
  output_file.reset();
  std::string out = files.Contents("out").value_or("");
  FUZZ_CHECK(out == ConvertInPieces(input, TextEncoding::kUtf8, false, false, {input.size() + 1}) ||
             out == ConvertInPieces(input, TextEncoding::kCp437, false, false, {input.size() + 1}));
  return 0;
}
