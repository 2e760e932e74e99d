// SPDX-License-Identifier: MIT
#include "services/windows/console_keyboard.h"

#include <windows.h>

#include "services/cp437.h"
#include "services/utf8.h"
#include "services/windows/wide_text.h"

namespace morvenix {
namespace {

// The PC's codes for F11 and F12, whose keys' own scan codes are 0x57 and
// 0x58: the extended BIOS keyboard gave them as these.
constexpr std::uint16_t kF11Scan = 0x57;
constexpr std::uint16_t kF12Scan = 0x58;
constexpr int kF11Code = 133;
constexpr int kF12Code = 134;

// The console's own flags that are kept as found while the run sets the
// rest: insert mode and quick edit are the user's choice.
constexpr DWORD kKeptFlags = ENABLE_EXTENDED_FLAGS | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE;
// Keys one at a time, Ctrl-C as the signal it is.
constexpr DWORD kKeyMode = ENABLE_PROCESSED_INPUT;
// Lines with the console's editing and echo.
constexpr DWORD kLineMode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;

constexpr std::size_t kReadChunk = 1 << 12;

bool IsModifierOnly(std::uint16_t key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

// The code page 437 code of one UTF-16 unit; "?" where the code page lacks it.
int Cp437Code(wchar_t character) {
  std::string cp437 = Utf8ToCp437(Narrow(std::wstring_view(&character, 1)));
  return cp437.size() == 1 ? static_cast<unsigned char>(cp437[0]) : '?';
}

}  // namespace

int KeyCodeOf(bool key_down, wchar_t character, std::uint16_t virtual_key, std::uint16_t scan_code,
              std::uint32_t control_keys) {
  if (!key_down || IsModifierOnly(virtual_key)) return 0;
  const bool alt = (control_keys & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool control = (control_keys & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  // AltGr arrives as Ctrl with right Alt and types its character.
  if (alt && !control && virtual_key >= 'A' && virtual_key <= 'Z') return -scan_code;
  if (character != 0) return Cp437Code(character);
  if (scan_code == 0) return 0;
  if (scan_code == kF11Scan) return -kF11Code;
  if (scan_code == kF12Scan) return -kF12Code;
  return -static_cast<int>(scan_code);
}

ConsoleKeyboard::ConsoleKeyboard() {
  input_ = GetStdHandle(STD_INPUT_HANDLE);
  if (input_ == INVALID_HANDLE_VALUE) input_ = nullptr;
  DWORD mode = 0;
  if (input_ && GetConsoleMode(input_, &mode)) {
    console_ = true;
    found_mode_ = mode;
    SetConsoleMode(input_, kKeyMode | (mode & kKeptFlags));
  }
}

ConsoleKeyboard::~ConsoleKeyboard() { Restore(); }

void ConsoleKeyboard::Restore() {
  if (console_) SetConsoleMode(input_, found_mode_);
}

int ConsoleKeyboard::TakeConsoleKey() {
  if (repeats_ > 0) {
    --repeats_;
    return repeated_key_;
  }
  for (;;) {
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!PeekConsoleInputW(input_, &record, 1, &count) || count == 0) return 0;
    // Only what is taken is read: the events behind it stay for the shell.
    ReadConsoleInputW(input_, &record, 1, &count);
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    int code = KeyCodeOf(key.bKeyDown != 0, key.uChar.UnicodeChar, key.wVirtualKeyCode,
                         key.wVirtualScanCode, key.dwControlKeyState);
    if (code == 0) continue;
    if (key.wRepeatCount > 1) {
      repeated_key_ = code;
      repeats_ = key.wRepeatCount - 1;
    }
    return code;
  }
}

bool ConsoleKeyboard::FillBytes(bool wait) {
  if (next_byte_ < bytes_.size()) return true;
  if (bytes_ended_ || !input_) return false;
  if (!wait && GetFileType(input_) == FILE_TYPE_PIPE) {
    DWORD available = 0;
    // A pipe whose writer has gone fails here, and the read below finds the end.
    if (PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) && available == 0) {
      return false;
    }
  }
  bytes_.resize(kReadChunk);
  DWORD got = 0;
  if (!ReadFile(input_, bytes_.data(), static_cast<DWORD>(bytes_.size()), &got, nullptr) ||
      got == 0) {
    bytes_.clear();
    next_byte_ = 0;
    bytes_ended_ = true;
    return false;
  }
  bytes_.resize(got);
  next_byte_ = 0;
  return true;
}

int ConsoleKeyboard::PollKey() {
  if (console_) return TakeConsoleKey();
  if (!FillBytes(false)) return 0;
  // A UTF-8 character is one key, as on a Linux terminal.
  const auto lead = static_cast<unsigned char>(bytes_[next_byte_]);
  std::size_t length = Utf8Length(lead);
  if (length > 1) {
    // The rest of the character may not have arrived yet.
    while (bytes_.size() - next_byte_ < length && !bytes_ended_) {
      std::string have = bytes_.substr(next_byte_);
      bytes_.clear();
      next_byte_ = 0;
      const bool more = FillBytes(true);
      bytes_ = more ? have + bytes_ : have;
      next_byte_ = 0;
    }
    bool valid = bytes_.size() - next_byte_ >= length;
    for (std::size_t i = 1; valid && i < length; ++i) {
      valid = Utf8Continues(lead, i, static_cast<unsigned char>(bytes_[next_byte_ + i]));
    }
    if (valid) {
      std::string key = Utf8ToCp437(std::string_view(bytes_).substr(next_byte_, length));
      next_byte_ += length;
      return static_cast<unsigned char>(key[0]);
    }
  }
  ++next_byte_;
  return lead == 0 ? -3 : lead;
}

bool ConsoleKeyboard::WaitForKey() {
  if (!console_) return FillBytes(true);
  for (;;) {
    if (repeats_ > 0) return true;
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!PeekConsoleInputW(input_, &record, 1, &count)) return false;
    if (count > 0) {
      if (record.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        if (KeyCodeOf(key.bKeyDown != 0, key.uChar.UnicodeChar, key.wVirtualKeyCode,
                      key.wVirtualScanCode, key.dwControlKeyState) != 0) {
          return true;
        }
      }
      // An event that gives no key is of no use to anyone after us.
      ReadConsoleInputW(input_, &record, 1, &count);
      continue;
    }
    if (WaitForSingleObject(input_, INFINITE) != WAIT_OBJECT_0) return false;
  }
}

ConsoleKeyboard::Line ConsoleKeyboard::ReadLine(std::size_t limit) {
  Line line;
  if (!console_) {
    for (;;) {
      if (!FillBytes(true)) {
        line.ended = true;
        break;
      }
      std::size_t end = bytes_.find('\n', next_byte_);
      if (end == std::string::npos) {
        line.bytes.append(bytes_, next_byte_, std::string::npos);
        next_byte_ = bytes_.size();
        continue;
      }
      line.bytes.append(bytes_, next_byte_, end - next_byte_);
      next_byte_ = end + 1;
      break;
    }
    if (!line.bytes.empty() && line.bytes.back() == '\r') line.bytes.pop_back();
    return line;
  }
  repeats_ = 0;
  SetConsoleMode(input_, kLineMode | (found_mode_ & kKeptFlags));
  std::wstring typed;
  bool done = false;
  wchar_t chunk[256];
  while (!done) {
    DWORD got = 0;
    if (!ReadConsoleW(input_, chunk, 256, &got, nullptr) || got == 0) {
      line.ended = true;
      break;
    }
    std::wstring_view piece(chunk, got);
    std::size_t end = piece.find(L'\n');
    if (end != std::wstring_view::npos) {
      piece = piece.substr(0, end);
      done = true;
    }
    // What the line holds past the limit is read, to leave nothing of it
    // behind, and thrown away.
    if (typed.size() < 2 * limit + 2) typed.append(piece);
  }
  SetConsoleMode(input_, kKeyMode | (found_mode_ & kKeptFlags));
  if (!typed.empty() && typed.back() == L'\r') typed.pop_back();
  // Ctrl-Z ends the console's input, as it ends `copy con`.
  if (!typed.empty() && typed.front() == L'\x1A') {
    line.ended = true;
    return line;
  }
  // The limit counts characters: a surrogate pair is one.
  std::size_t kept = 0;
  std::size_t characters = 0;
  while (kept < typed.size() && characters < limit) {
    const bool pair = typed[kept] >= 0xD800 && typed[kept] < 0xDC00 && kept + 1 < typed.size();
    kept += pair ? 2 : 1;
    ++characters;
  }
  typed.resize(kept);
  line.bytes = Narrow(typed);
  return line;
}

}  // namespace morvenix
