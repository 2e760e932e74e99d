// SPDX-License-Identifier: MIT
#include "services/windows/system_words.h"

#include <windows.h>

#include <string>

#include "services/cp437.h"
#include "services/process.h"
#include "services/windows/wide_text.h"

namespace morvenix {

// Turns what Windows reports into code page 437 text for messages: an error code by way of
// FormatMessageW, the running module's path by way of ProgramNameOf. Both pass through Narrow and
// then Utf8ToCp437.
Text SystemWords(std::uint32_t code) {
  wchar_t* words = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring text = length > 0 && words ? std::wstring(words, length) : std::wstring();
  // The system allocated this buffer, so it is freed here, once `text` holds its copy.
  if (words) LocalFree(words);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  // A code without a system message still gets text: 99999 would give "system error 99999".
  if (text.empty()) return "system error " + std::to_string(code);
  return Utf8ToCp437(Narrow(text));
}

Text ProgramNameOf(std::wstring_view path) {
  std::wstring name(path);
  std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  // Only the last dot cuts: "a.b.exe" gives "a.b".
  std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
  return Utf8ToCp437(Narrow(name));
}

std::string_view ProgramName() {
  // Made once, at the first call, so the returned view has storage that outlives the call.
  static const Text name = [] {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return ProgramNameOf(std::wstring_view(path, length));
  }();
  return name;
}

}  // namespace morvenix
