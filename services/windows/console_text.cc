// SPDX-License-Identifier: MIT
#include "services/windows/console_text.h"

#include <windows.h>

#include "services/utf8.h"
#include "services/windows/console_guard.h"
#include "services/windows/wide_text.h"

namespace morvenix {
namespace {

// The normal colour of printed text: the PC's light grey on black.
constexpr WORD kNormalColour = 7;

// The console's attribute while any writer is at work: 7, with the one it
// had kept to be put back. One for the process, since the writers (standard
// output, standard error, CON) share the console.
class NormalColour : public ConsoleState {
 public:
  // Under a ConsoleCall.
  void Take(HANDLE console) {
    if (users_++ > 0) return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!DuplicateHandle(GetCurrentProcess(), console, GetCurrentProcess(), &console_, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      console_ = nullptr;
    }
    found_ =
        console_ && GetConsoleScreenBufferInfo(console_, &info) ? info.wAttributes : kNormalColour;
    TakeConsole(*this);
    if (console_) SetConsoleTextAttribute(console_, kNormalColour);
  }
  void Drop() {
    if (users_ == 0 || --users_ > 0) return;
    ReleaseConsole(*this);
    if (console_) CloseHandle(console_);
    console_ = nullptr;
  }
  void PutBack() override {
    if (console_) SetConsoleTextAttribute(console_, found_);
  }

 private:
  int users_ = 0;
  HANDLE console_ = nullptr;
  WORD found_ = kNormalColour;
};

NormalColour& TheNormalColour() {
  static auto* colour = new NormalColour;
  return *colour;
}

bool Acts(unsigned char byte) { return byte == '\r' || byte == '\n' || byte == '\a'; }

}  // namespace

bool IsConsoleOutput(void* handle) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleScreenBufferInfo(handle, &info) != 0;
}

std::wstring PrintedGlyphs(std::string_view cp437) {
  std::wstring wide;
  wide.reserve(cp437.size());
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    wide += Acts(byte) ? static_cast<wchar_t>(byte) : CellGlyph(byte);
  }
  return wide;
}

std::wstring FileTextGlyphs(std::string_view bytes, std::string& carry, bool last) {
  std::string joined;
  if (!carry.empty()) {
    joined = carry + std::string(bytes);
    bytes = joined;
    carry.clear();
  }
  std::wstring wide;
  wide.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      wide += Acts(byte) || byte == '\t' ? static_cast<wchar_t>(byte) : CellGlyph(byte);
      ++i;
      continue;
    }
    const std::size_t length = Utf8Length(byte);
    if (length > 1 && i + length > bytes.size() && !last) {
      // Possibly a character whose rest is in the next piece.
      bool so_far = true;
      for (std::size_t k = 1; so_far && i + k < bytes.size(); ++k) {
        so_far = Utf8Continues(byte, k, static_cast<unsigned char>(bytes[i + k]));
      }
      if (so_far) {
        carry.assign(bytes.substr(i));
        break;
      }
    }
    if (Utf8SequenceLength(bytes.substr(i)) > 0) {
      wide += Widen(bytes.substr(i, length));
      i += length;
    } else {
      wide += CellGlyph(byte);
      ++i;
    }
  }
  return wide;
}

ConsoleText::~ConsoleText() {
  if (!coloured_) return;
  ConsoleCall call;
  if (call.allowed()) TheNormalColour().Drop();
}

std::uint32_t ConsoleText::Write(std::wstring_view text) {
  ConsoleCall call;
  // The console has been put back for the process's end: nothing more.
  if (!call.allowed()) return 0;
  if (!coloured_) {
    TheNormalColour().Take(handle_);
    coloured_ = true;
  }
  while (!text.empty()) {
    DWORD done = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 14));
    if (!WriteConsoleW(handle_, text.data(), size, &done, nullptr) || done == 0) {
      return GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
    }
    text.remove_prefix(done);
  }
  return 0;
}

}  // namespace morvenix
