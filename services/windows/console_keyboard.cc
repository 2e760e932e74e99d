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

// How long an aborted read waits for Ctrl-C's handler to start, which the
// console starts on a thread of its own as it aborts the read.
constexpr unsigned long kHandlerWaitMs = 2000;

class SystemLineCalls : public ConsoleLineCalls {
 public:
  explicit SystemLineCalls(HANDLE input) : input_(input) {}
  void SetMode(std::uint32_t mode) override {
    ConsoleCall call;
    if (call.allowed()) SetConsoleMode(input_, mode);
  }
  Read ReadCharacters(wchar_t* chars, std::size_t room, std::size_t& got) override {
    DWORD count = 0;
    SetLastError(ERROR_SUCCESS);
    const BOOL read = ReadConsoleW(input_, chars, static_cast<DWORD>(room), &count, nullptr);
    const DWORD error = GetLastError();
    got = count;
    if (read && count > 0) return Read::kCharacters;
    // Ctrl-C stops the read with no characters and this error, while its
    // handler starts on another thread.
    return error == ERROR_OPERATION_ABORTED ? Read::kAborted : Read::kEnd;
  }
  bool Interrupted() override { return AwaitInterrupt(kHandlerWaitMs); }
  void AwaitEnd() override {
    for (;;) Sleep(INFINITE);
  }

 private:
  HANDLE input_;
};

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
    calls_ = std::make_unique<SystemLineCalls>(input_);
    TakeConsole(*this);
    taken_ = true;
    SetMode(kKeyMode);
  }
}

ConsoleKeyboard::ConsoleKeyboard(std::unique_ptr<ConsoleLineCalls> calls, std::uint32_t found_mode)
    : console_(true), found_mode_(found_mode), calls_(std::move(calls)) {
  TakeConsole(*this);
  taken_ = true;
  SetMode(kKeyMode);
}

ConsoleKeyboard::~ConsoleKeyboard() { Restore(); }

void ConsoleKeyboard::SetMode(std::uint32_t mode) {
  calls_->SetMode(mode | (found_mode_ & kKeptFlags));
}

void ConsoleKeyboard::Restore() {
  if (!taken_) return;
  taken_ = false;
  ReleaseConsole(*this);
}

void ConsoleKeyboard::PutBack() { calls_->SetMode(found_mode_); }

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
    if (Utf8SequenceLength(std::string_view(bytes_).substr(next_byte_)) == length) {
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
  SetMode(kLineMode);
  std::wstring typed;
  bool done = false;
  bool last_cr = false;
  wchar_t chunk[256];
  while (!done) {
    std::size_t got = 0;
    const ConsoleLineCalls::Read read = calls_->ReadCharacters(chunk, 256, got);
    if (read != ConsoleLineCalls::Read::kCharacters) {
      // Ctrl-C's handler ends the process: the line is neither ended nor
      // used, and the mode is left to the handler.
      if (calls_->Interrupted()) calls_->AwaitEnd();
      if (read == ConsoleLineCalls::Read::kAborted) continue;
      line.ended = true;
      break;
    }
    std::wstring_view piece(chunk, got);
    std::size_t end = piece.find(L'\n');
    if (end != std::wstring_view::npos) {
      piece = piece.substr(0, end);
      done = true;
    }
    // A line past the limit is read to its end, to leave nothing of it
    // behind, and only its length kept.
    line.typed += piece.size();
    if (typed.size() < 2 * limit + 2) typed.append(piece);
    // The CR before the LF, which may have come in the piece before.
    if (done && line.typed > 0 && (piece.empty() ? last_cr : piece.back() == L'\r')) {
      --line.typed;
      if (!typed.empty() && typed.back() == L'\r') typed.pop_back();
    }
    last_cr = !piece.empty() && piece.back() == L'\r';
  }
  SetMode(kKeyMode);
  // Ctrl-Z ends the console's input, as it ends `copy con`.
  if (!typed.empty() && typed.front() == L'\x1A') {
    line.ended = true;
    return line;
  }
  // The limit counts characters: a surrogate pair is one.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const bool pair = typed[i] >= 0xD800 && typed[i] < 0xDC00 && i + 1 < typed.size();
    if (pair) ++i;
    ++characters;
  }
  if (characters > limit || line.typed > typed.size()) {
    line.too_long = true;
    return line;
  }
  line.bytes = Narrow(typed);
  return line;
}

}  // namespace morvenix
