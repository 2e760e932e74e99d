// SPDX-License-Identifier: MIT
#include "services/text.h"

#include <algorithm>

namespace morvenix {
namespace {

// A 16-bit count or position read as the unsigned value callers pass.
std::size_t Unsigned(Integer n) { return static_cast<std::uint16_t>(n); }

bool IsTrimmed(char c) { return c == ' ' || c == '\0'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The cast keeps codes in 0 to 255 where char is signed, so -1 can only mean an empty text.
int CharCode(std::string_view t) { return t.empty() ? -1 : static_cast<unsigned char>(t.front()); }

// Only the low eight bits count: 321 gives "A", as 65 does.
Text CharText(int code) { return Text(1, static_cast<char>(code & 0xFF)); }

Text NumText(LongInteger v) {
  // Work in 64 bits so that the most negative value negates cleanly.
  std::int64_t x = v;
  bool negative = x < 0;
  if (negative) x = -x;
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  // Digits are written from the back of the array, lowest first. Testing after the step lets zero
  // still give "0".
  do {
    *--p = static_cast<char>('0' + x % 10);
    x /= 10;
  } while (x != 0);
  if (negative) *--p = '-';
  return Text(p, end);
}

// Leading spaces are skipped and reading stops at the first character that does not fit, so "
// -12ab" gives -12 and a text without digits gives 0. The sum is unsigned, so too many digits wrap
// round instead of overflowing: "4294967297" gives 1.
LongInteger TextNum(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  std::uint32_t value = 0;
  if (i < t.size() && t[i] == '&') {
    // "&H1F": the "&" and the letter after it are passed over. A character
    // that is no hexadecimal digit ends the number.
    for (i += 2; i < t.size(); ++i) {
      int d = HexDigit(t[i]);
      if (d < 0) break;
      value = value * 16u + static_cast<std::uint32_t>(d);
    }
    return static_cast<LongInteger>(value);
  }
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(t[i] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<LongInteger>(value);
}

// Keeps the low 16 bits, so "65535" gives -1 and "65537" gives 1.
Integer TextInt(std::string_view t) {
  return static_cast<Integer>(static_cast<std::uint16_t>(TextNum(t)));
}

// Positions count from 1 and 0 means not found. An empty `s` is found at 1, except in an empty
// text, where the answer is 0.
Integer Find(std::string_view t, std::string_view s) {
  if (t.empty()) return 0;
  std::size_t at = t.find(s);
  return at == std::string_view::npos ? Integer{0} : static_cast<Integer>(at + 1);
}

Text LeftOf(std::string_view t, Integer n) { return Text(t.substr(0, Unsigned(n))); }

Text RightOf(std::string_view t, Integer n) {
  // Without this limit the start of the substring would wrap below zero for a count longer than
  // the text.
  std::size_t k = std::min(Unsigned(n), t.size());
  return Text(t.substr(t.size() - k));
}

// The rest of the text, however long: a count of -1 would stop at 65535.
Text MidOf(std::string_view t, Integer p) {
  std::size_t start = Unsigned(p);
  if (start == 0 || start > t.size()) return Text();
  return Text(t.substr(start - 1));
}

Text MidOf(std::string_view t, Integer p, Integer n) {
  std::size_t start = Unsigned(p);
  // Position 0 or one past the end gives an empty text; substr would throw on such a start.
  if (start == 0 || start > t.size()) return Text();
  return Text(t.substr(start - 1, Unsigned(n)));
}

// The count -1 reads as 65535, leaving the two lengths to set the limit.
void SetMid(Text& v, Integer p, std::string_view s) { SetMid(v, p, -1, s); }

void SetMid(Text& v, Integer p, Integer n, std::string_view s) {
  std::size_t start = Unsigned(p);
  if (start == 0 || start > v.size()) return;
  // The text never changes length. Putting "xyz" at 4 in "ABCDE" replaces two characters and gives
  // "ABCxy".
  std::size_t k = std::min({Unsigned(n), s.size(), v.size() - start + 1});
  v.replace(start - 1, k, s.substr(0, k));
}

// Keeps the length of `v`. At length 5, "42" becomes three spaces and "42", while a longer text
// keeps its first five characters. `s` must not view `v` itself, because the padding overwrites it
// first.
void SetRight(Text& v, std::string_view s) {
  std::size_t length = v.size();
  if (s.size() >= length) {
    v.assign(s.substr(0, length));
  } else {
    v.assign(length - s.size(), ' ');
    v.append(s);
  }
}

Text TrimLeft(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && IsTrimmed(t[i])) ++i;
  return Text(t.substr(i));
}

Text TrimRight(std::string_view t) {
  std::size_t n = t.size();
  while (n > 0 && IsTrimmed(t[n - 1])) --n;
  return Text(t.substr(0, n));
}

Text Printable(std::string_view t) {
  Text r(t);
  for (char& c : r) {
    auto byte = static_cast<unsigned char>(c);
    // Bytes from 128 up stay as they are; as a signed char they would be negative and pass for
    // control codes.
    if (byte < 32 || byte == 127) c = '?';
  }
  return r;
}

Text Upper(std::string_view t) {
  Text r(t);
  for (char& c : r) c = UpperChar(c);
  return r;
}

Text Lower(std::string_view t) {
  Text r(t);
  for (char& c : r) c = LowerChar(c);
  return r;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

Text Repeat(Integer n, int code) {
  // The count is signed here, unlike in LeftOf: -1 gives nothing, not 65535 characters.
  if (n < 0) return Text();
  return Text(static_cast<std::size_t>(n), static_cast<char>(code & 0xFF));
}

Text Spaces(Integer n) { return Repeat(n, ' '); }

}  // namespace morvenix
