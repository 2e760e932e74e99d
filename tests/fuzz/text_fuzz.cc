// SPDX-License-Identifier: MIT
// TextNum and NumText: the number read back from its own text, the 16-bit
// view, and agreement with a plain model of the reading rules.
#include <cctype>
#include <cstdint>
#include <string>

#include "services/text.h"
#include "tests/fuzz/fuzz_input.h"

namespace morvenix {
namespace {

// The reading rules written out directly, independently of TextNum.
std::uint32_t ModelTextNum(const std::string& t) {
  std::size_t i = t.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  std::uint32_t v = 0;
  // The character after '&' is skipped without a look: "&H1F" gives 1 * 16 + 15 = 31. A lone '&'
  // puts i past the end, so the size test stops the loop at once and the result is 0.
  if (t[i] == '&') {
    for (i += 2; i < t.size() && std::isxdigit(static_cast<unsigned char>(t[i])); ++i) {
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
      v = v * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return v;
  }
  bool minus = t[i] == '-';
  if (t[i] == '-' || t[i] == '+') ++i;
  // Unsigned arithmetic wraps modulo 2^32 instead of overflowing: "4294967297" reads as 1.
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
    v = v * 10 + static_cast<std::uint32_t>(t[i] - '0');
  return minus ? 0u - v : v;
}

}  // namespace
}  // namespace morvenix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvenix;
  std::string t(reinterpret_cast<const char*>(data), size);
  LongInteger value = TextNum(t);
  FUZZ_CHECK(static_cast<std::uint32_t>(value) == ModelTextNum(t));
  // Just the low 16 bits count: 65537 must give 1.
  FUZZ_CHECK(TextInt(t) == static_cast<Integer>(static_cast<std::uint16_t>(value)));
  Text text = NumText(value);
  FUZZ_CHECK(!text.empty() && text.front() != ' ');
  FUZZ_CHECK(TextNum(text) == value);

  // Reading starts again at the first byte, so the same input drives both halves.
  fuzz::Input in(data, size);
  Text a = in.Text();
  Text b = in.Text();
  // Every 16-bit pattern can come up, so positions and counts far beyond the text are tried too.
  auto p = static_cast<Integer>(in.Byte() | (in.Byte() << 8));
  auto n = static_cast<Integer>(in.Byte() | (in.Byte() << 8));
  Text mid = MidOf(a, p, n);
  FUZZ_CHECK(mid.size() <= a.size());
  Text v = a;
  SetMid(v, p, n, b);
  FUZZ_CHECK(v.size() == a.size());
  SetRight(v, b);
  FUZZ_CHECK(v.size() == a.size());
  Integer at = Find(a, b);
  // 0 means not found; another result must be where b stands, though not necessarily its first
  // place.
  FUZZ_CHECK(at == 0 || MidOf(a, at, static_cast<Integer>(b.size())) == b);
  FUZZ_CHECK(TrimLeft(TrimRight(a)) == TrimRight(TrimLeft(a)));
  FUZZ_CHECK(Upper(Lower(a)) == Upper(a));
  return 0;
}
