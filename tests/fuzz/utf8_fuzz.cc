// SPDX-License-Identifier: MIT
// Decoding arguments and keyboard lines from UTF-8 into code page 437: ASCII
// passes unchanged, the result is never longer than the input, and every code
// page 437 text comes back from its own UTF-8 form; every whole character the
// decoders take comes back from the one encoder as the same bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "services/cp437.h"
#include "services/utf8.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvenix;
  std::string in(reinterpret_cast<const char*>(data), size);
  std::string decoded = Utf8ToCp437(in);
  FUZZ_CHECK(decoded.size() <= in.size());
  bool ascii = true;
  for (char c : in) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) FUZZ_CHECK(decoded == in);
  FUZZ_CHECK(Utf8ToCp437(Cp437ToUtf8(in)) == in);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const std::string_view rest = std::string_view(in).substr(i);
    if (std::size_t length = Utf8SequenceLength(rest)) {
      std::string again;
      AppendUtf8(again, Utf8Decode(rest.substr(0, length)));
      FUZZ_CHECK(again == rest.substr(0, length));
    }
  }
  return 0;
}
