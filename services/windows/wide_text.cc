// SPDX-License-Identifier: MIT
#include "services/windows/wide_text.h"

#include "services/cp437.h"
#include "services/utf8.h"

namespace morvenix {
namespace {

// Converts text between UTF-8 and UTF-16 one character at a time. Malformed input is replaced
// rather than refused, so neither direction reports a failure.
void AppendUtf16(std::wstring& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<wchar_t>(c);
  } else {
    // U+1F600 leaves 0xF600 here: its upper bits, 0x3D, give 0xD83D and its low ten, 0x200, give
    // 0xDE00.
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
  std::wstring wide;
  // Enough for the whole result, as no sequence yields more units than it has bytes.
  wide.reserve(utf8.size());
  while (!utf8.empty()) {
    const auto byte = static_cast<unsigned char>(utf8[0]);
    if (byte < 0x80) {
      wide += static_cast<wchar_t>(byte);
      utf8.remove_prefix(1);
    } else if (std::size_t length = Utf8SequenceLength(utf8)) {
      AppendUtf16(wide, Utf8Decode(utf8.substr(0, length)));
      utf8.remove_prefix(length);
    } else {
      // Only this one byte is consumed, so decoding resumes at the very next.
      wide += CellGlyph(byte);
      utf8.remove_prefix(1);
    }
  }
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  std::string utf8;
  utf8.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = static_cast<char16_t>(wide[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() &&
        static_cast<char16_t>(wide[i + 1]) >= 0xDC00 &&
        static_cast<char16_t>(wide[i + 1]) < 0xE000) {
      // The increment consumes the second half too: 0xD83D, 0xDE00 become U+1F600 again.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[++i]) - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(utf8, c);
  }
  return utf8;
}

std::string HostPathBytes(std::string_view utf8) {
  // A name in the system's own form is taken as typed: it has no "/".
  if (utf8.starts_with("\\\\?\\") || utf8.starts_with("\\\\.\\")) return std::string(utf8);
  std::string path(utf8);
  for (char& c : path) {
    // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so none is mistaken for a
    // backslash.
    if (c == '\\') c = '/';
  }
  return path;
}

wchar_t CellGlyph(unsigned char byte) { return static_cast<wchar_t>(kCp437Glyphs[byte]); }

}  // namespace morvenix
