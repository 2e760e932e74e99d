// SPDX-License-Identifier: MIT
// Texts and numbers: the byte strings in code page 437 that every program
// works on, and the conversions between them and 16-bit integers.
//
// Counts and positions are 16-bit values taken as unsigned, as the programs'
// callers expect: a negative count acts as a count larger than any text and a
// negative position as one past the end. Positions count from 1.
#ifndef MORVENIX_SERVICES_TEXT_H_
#define MORVENIX_SERVICES_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace morvenix {

// A text: code page 437 bytes, copied on assignment.
using Text = std::string;
using Integer = std::int16_t;
using LongInteger = std::int32_t;

inline constexpr Integer kTrue = -1;
inline constexpr Integer kFalse = 0;

// Code 0 to 255 of the first character; -1 for the empty text.
int CharCode(std::string_view t);
// A one-character text of the low 8 bits of `code`.
Text CharText(int code);
// Decimal form without any blank: "0", "-1", "-32768", "-2147483648".
Text NumText(LongInteger v);
// Leading blanks (32 only) skipped; "&" starts a hexadecimal number of the
// rest of the text; else an optional sign directly followed by decimal digits.
// Wraps in 32 bits. Integer callers take the low 16 bits with TextInt.
LongInteger TextNum(std::string_view t);
// The low 16 bits of TextNum, read as signed: "70000" gives 4464.
Integer TextInt(std::string_view t);
// Position of the first occurrence of `s` in `t`, 0 when absent; an empty `s`
// is found at 1 in a non-empty `t` and nowhere in the empty text.
Integer Find(std::string_view t, std::string_view s);
// The first (last) n characters; t itself when n is at least its length or
// negative.
Text LeftOf(std::string_view t, Integer n);
Text RightOf(std::string_view t, Integer n);
// Up to n characters from position p (to the end when n is left out); empty
// for p = 0, a negative p or p past the end.
Text MidOf(std::string_view t, Integer p);
Text MidOf(std::string_view t, Integer p, Integer n);
// Overwrites characters p onward of `v` with the start of `s`, at most n of
// them; never changes the length of `v`. Nothing for p = 0 or p past the end.
void SetMid(Text& v, Integer p, std::string_view s);
void SetMid(Text& v, Integer p, Integer n, std::string_view s);
// Overwrites `v` keeping its length: s right-aligned behind blanks, or the
// first length(v) characters of s when s is at least as long.
void SetRight(Text& v, std::string_view s);
// Without leading (trailing) blanks and NUL characters; tabs stay.
Text TrimLeft(std::string_view t);
Text TrimRight(std::string_view t);
// Every control byte (0 to 31 and 127) as "?", every other byte as it is: a
// diagnostic that quotes what a program was given, shown so, moves no
// terminal or console.
Text Printable(std::string_view t);
// Only the 26 ASCII letters change case.
Text Upper(std::string_view t);
Text Lower(std::string_view t);

// One character's case, by the same rule: every other byte stays.
constexpr char UpperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char LowerChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr bool IsAsciiLetter(char c) { return UpperChar(c) >= 'A' && UpperChar(c) <= 'Z'; }
// Whether the texts are equal but for the case of ASCII letters.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// n copies of the character of the low 8 bits of `code`; negative n acts as a
// count larger than any text and is refused with the empty text.
Text Repeat(Integer n, int code);
Text Spaces(Integer n);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TEXT_H_
