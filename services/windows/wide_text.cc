// SPDX-License-Identifier: MIT
#include "services/windows/wide_text.h"

#include <windows.h>

#include "services/cp437.h"
#include "services/utf8.h"

namespace morvenix {
namespace {

void AppendUtf16(std::wstring& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<wchar_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
  std::wstring wide;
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
    if (c == '\\') c = '/';
  }
  return path;
}

std::string HostTailBytes(std::string_view utf8) {
  std::string path(utf8);
  bool kept = false;    // within a word in the system's own form
  bool quoted = false;  // within quotes, where a blank ends no word
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    // A name in the system's own form is taken as typed: it has no "/".
    if (i == 0 || (!quoted && (path[i - 1] == ' ' || path[i - 1] == '\t')) || path[i - 1] == '"') {
      const std::string_view rest = std::string_view(path).substr(i);
      kept = kept || rest.starts_with("\\\\?\\") || rest.starts_with("\\\\.\\");
    }
    if (c == '"') {
      quoted = !quoted;
      if (!quoted) kept = false;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      kept = false;
    } else if (c == '\\' && !kept) {
      path[i] = '/';
    }
  }
  return path;
}

wchar_t CellGlyph(unsigned char byte) { return static_cast<wchar_t>(kCp437Glyphs[byte]); }

Text SystemWords(std::uint32_t code) {
  wchar_t* words = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring text = length > 0 && words ? std::wstring(words, length) : std::wstring();
  if (words) LocalFree(words);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  if (text.empty()) return "system error " + std::to_string(code);
  return Utf8ToCp437(Narrow(text));
}

Text ProgramName() {
  wchar_t path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
  return Utf8ToCp437(Narrow(name));
}

std::wstring_view CommandTail(std::wstring_view line) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == L'"') {
    std::size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  }
  // The name goes on to the first blank, also past a closing quote, as
  // Windows' own parsing of the program's name takes it, or to a "/", where
  // DOS ended it: `vor/CLOCK` has the tail "/CLOCK".
  while (i < line.size() && line[i] != L' ' && line[i] != L'\t' && line[i] != L'/') ++i;
  if (i < line.size() && line[i] == L'/') return line.substr(i);
  while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
  return line.substr(i);
}

std::vector<std::wstring> SplitArguments(std::wstring_view tail) {
  std::vector<std::wstring> arguments;
  std::size_t i = 0;
  for (;;) {
    while (i < tail.size() && (tail[i] == L' ' || tail[i] == L'\t')) ++i;
    if (i == tail.size()) return arguments;
    std::wstring argument;
    bool quoted = false;
    while (i < tail.size() && (quoted || (tail[i] != L' ' && tail[i] != L'\t'))) {
      std::size_t backslashes = 0;
      while (i < tail.size() && tail[i] == L'\\') {
        ++backslashes;
        ++i;
      }
      if (i < tail.size() && tail[i] == L'"') {
        argument.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          argument += L'"';
        } else if (quoted && i + 1 < tail.size() && tail[i + 1] == L'"') {
          argument += L'"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        argument.append(backslashes, L'\\');
        if (i < tail.size() && (quoted || (tail[i] != L' ' && tail[i] != L'\t'))) {
          argument += tail[i++];
        }
      }
    }
    arguments.push_back(argument);
  }
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments;
  for (const std::wstring& argument : SplitArguments(CommandTail(GetCommandLineW()))) {
    arguments.push_back(Narrow(argument));
  }
  return arguments;
}

}  // namespace morvenix
