// SPDX-License-Identifier: MIT
#include "services/utf8.h"

namespace morvenix {

// Checks, decodes and writes UTF-8 without keeping any state. Utf8Length judges the lead byte and
// Utf8Continues each byte after it, and Utf8SequenceLength joins the two over a whole sequence.
// Utf8Decode checks none of this itself, so it must be given one valid character, and AppendUtf8
// goes the other way.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool Utf8Continues(unsigned char lead, std::size_t index, unsigned char next) {
  if ((next & 0xC0) != 0x80) return false;
  // The limits that depend on the lead concern only the second byte.
  if (index != 1) return true;
  if (lead == 0xE0) return next >= 0xA0;  // overlong below U+0800
  if (lead == 0xED) return next <= 0x9F;  // surrogates U+D800 to U+DFFF
  if (lead == 0xF0) return next >= 0x90;  // overlong below U+10000
  if (lead == 0xF4) return next <= 0x8F;  // past U+10FFFF
  return true;
}

std::size_t Utf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = Utf8Length(lead);
  // Tested before the loop, which would otherwise read past a sequence cut short.
  if (length == 0 || length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!Utf8Continues(lead, i, static_cast<unsigned char>(bytes[i]))) return 0;
  }
  return length;
}

char32_t Utf8Decode(std::string_view bytes) {
  if (bytes.empty()) return 0;
  auto lead = static_cast<unsigned char>(bytes[0]);
  static constexpr unsigned char kLeadBits[] = {0x7F, 0x7F, 0x1F, 0x0F, 0x07};
  // The size picks the mask: for E2 82 AC, 0xE2 & 0x0F is 2, and the two later bytes add six bits
  // each, giving U+20AC.
  char32_t c = lead & kLeadBits[bytes.size() < 5 ? bytes.size() : 0];
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace morvenix
