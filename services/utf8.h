// SPDX-License-Identifier: MIT
// The shape of UTF-8: which bytes may start a character and which may follow,
// so that every decoder here agrees on what is valid, and the one encoder.
#ifndef MORVENIX_SERVICES_UTF8_H_
#define MORVENIX_SERVICES_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace morvenix {

// The number of bytes (2 to 4) of a UTF-8 character that starts with `lead`;
// 0 for a byte that starts none (ASCII, a continuation byte, 0xC0, 0xC1 and
// 0xF5 to 0xFF).
std::size_t Utf8Length(unsigned char lead);

// Whether `next` may be byte `index` (1 to 3) of a character that starts with
// `lead`. Overlong forms, surrogates and values past U+10FFFF are refused at
// their second byte, so that a bad sequence is known as early as possible.
bool Utf8Continues(unsigned char lead, std::size_t index, unsigned char next);

// The length (2 to 4) of the whole, valid UTF-8 character that `bytes`
// starts with; 0 where it starts with none (no bytes, ASCII, a byte that
// starts no character, a bad or cut-short sequence).
std::size_t Utf8SequenceLength(std::string_view bytes);

// The character that the valid UTF-8 sequence `bytes` (one whole character,
// as the two functions above accept) encodes.
char32_t Utf8Decode(std::string_view bytes);

// Appends the UTF-8 of `c` (1 to 4 bytes; `c` at most U+10FFFF and no
// surrogate, as every caller's characters are) to `out`.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_UTF8_H_
