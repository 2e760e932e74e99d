// SPDX-License-Identifier: MIT
#include "tests/windows/e2e/console_run.h"

#include <algorithm>
#include <thread>

#include "services/windows/wide_text.h"

namespace morvenix::tests {
namespace {

// Read returns at most this many rows, however tall the window is.
constexpr int kRows = 25;
constexpr int kColumns = 80;

// The handles are inheritable because the constructor hands them to the child as its standard
// input and output. The console names reach the console even when the test's own streams are
// redirected.
HANDLE Open(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, OPEN_EXISTING, 0, nullptr);
}

// Opened at the first call and kept for the life of the process. Without a console the handle is
// invalid, which HasConsole sees by its query failing.
HANDLE Output() {
  static HANDLE out = Open(L"CONOUT$");
  return out;
}

HANDLE Input() {
  static HANDLE in = Open(L"CONIN$");
  return in;
}

}  // namespace

// Rows count from 1, and the caller keeps `row` within 1 to height().
std::string ConsoleScreen::RowText(int row) const { return Narrow(rows[row - 1]); }

// The bar closing each row makes trailing blanks visible in a failure's message, and keeps a
// searched text from matching across two rows.
std::string ConsoleScreen::Text() const {
  std::string text;
  for (int row = 1; row <= height(); ++row) text += RowText(row) + "|\n";
  return text;
}

std::wstring WindowsPath(const std::string& built) {
  std::wstring path = Widen(built);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  // An absolute Unix path gets the drive on which Wine shows the root by default: "/b/vor.exe"
  // becomes "Z:\b\vor.exe".
  return built.starts_with("/") ? L"Z:" + path : path;
}

bool ConsoleRun::HasConsole() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return GetConsoleScreenBufferInfo(Output(), &info) != 0;
}

// Blanks the whole buffer, not just the window, and drops keys still waiting, so that none reach
// the next program. Keys meant to be typed ahead must therefore come after this call.
void ConsoleRun::ClearConsole() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(Output(), &info);
  DWORD done = 0;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  FillConsoleOutputCharacterW(Output(), L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(Output(), 7, cells, COORD{0, 0}, &done);
  SetConsoleTextAttribute(Output(), 7);
  SetConsoleCursorPosition(Output(), COORD{0, info.srWindow.Top});
  FlushConsoleInputBuffer(Input());
}

ConsoleScreen ConsoleRun::Read() {
  ConsoleScreen screen;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(Output(), &info);
  // The window's edges are inclusive, hence the 1: top 10 and bottom 49 make 40 rows, of which 25
  // are read.
  const int rows = std::min(kRows, info.srWindow.Bottom - info.srWindow.Top + 1);
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows * kColumns));
  SMALL_RECT region{0, info.srWindow.Top, kColumns - 1,
                    static_cast<SHORT>(info.srWindow.Top + rows - 1)};
  ReadConsoleOutputW(Output(), cells.data(), COORD{kColumns, static_cast<SHORT>(rows)}, COORD{0, 0},
                     &region);
  for (int row = 0; row < rows; ++row) {
    std::wstring text;
    std::vector<WORD> colours;
    for (int column = 0; column < kColumns; ++column) {
      const CHAR_INFO& cell = cells[static_cast<std::size_t>(row * kColumns + column)];
      text += cell.Char.UnicodeChar == 0 ? L' ' : cell.Char.UnicodeChar;
      // The low byte holds the two colours; the flags above it would upset comparisons.
      colours.push_back(cell.Attributes & 0xFF);
    }
    screen.rows.push_back(text);
    screen.colours.push_back(colours);
  }
  // The buffer's position becomes one counted from 1 within the window: after an 18-character
  // prompt X is 18 and the column 19.
  screen.cursor_row = info.dwCursorPosition.Y - info.srWindow.Top + 1;
  screen.cursor_column = info.dwCursorPosition.X + 1;
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(Output(), &cursor);
  screen.cursor_visible = cursor.bVisible != 0;
  return screen;
}

// A key is two records, down and then up, written in one call.
void ConsoleRun::Press(wchar_t character, WORD virtual_key, WORD scan, DWORD control) {
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    key.bKeyDown = i == 0;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = virtual_key;
    key.wVirtualScanCode = scan;
    key.uChar.UnicodeChar = character;
    key.dwControlKeyState = control;
  }
  DWORD done = 0;
  WriteConsoleInputW(Input(), records, 2, &done);
}

void ConsoleRun::Type(const std::wstring& characters) {
  for (wchar_t c : characters) {
    // The low byte is the virtual key and bit 0x100 means Shift. A character the keyboard layout
    // lacks gives -1, whose bits are all set, so it is tested first and the character goes out
    // with key 0 and no Shift.
    const SHORT key = VkKeyScanW(c);
    const WORD virtual_key = key == -1 ? 0 : static_cast<WORD>(key & 0xFF);
    const WORD scan = static_cast<WORD>(MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
    Press(c, virtual_key, scan, (key != -1 && (key & 0x100)) ? SHIFT_PRESSED : 0);
  }
}

// Sent whole through Press, since Type passes on no control state but Shift.
void ConsoleRun::PressCtrlC() { Press(L'\x03', 'C', 0x2E, LEFT_CTRL_PRESSED); }

DWORD ConsoleRun::InputMode() {
  DWORD mode = 0;
  GetConsoleMode(Input(), &mode);
  return mode;
}

// The attribute that newly written text will take, not that of cells already on the screen.
WORD ConsoleRun::Attribute() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(Output(), &info);
  return info.wAttributes;
}

void ConsoleRun::SetAttribute(WORD attribute) { SetConsoleTextAttribute(Output(), attribute); }

ConsoleRun::ConsoleRun(const std::string& program, const std::wstring& tail,
                       const std::wstring& output_file, const std::wstring& directory) {
  // CreateProcessW takes the program from this line, so the quotes keep a path with blanks in one
  // piece.
  std::wstring line = L"\"" + WindowsPath(program) + L"\"";
  if (!tail.empty()) line += L" " + tail;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = Input();
  start.hStdOutput = Output();
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE file = INVALID_HANDLE_VALUE;
  if (!output_file.empty()) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    file = CreateFileW(output_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       0, nullptr);
    start.hStdOutput = file;
  }
  CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                 directory.empty() ? nullptr : directory.c_str(), &start, &process_);
  // The child holds its own inherited copy; this one is no longer needed.
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

ConsoleRun::~ConsoleRun() {
  if (!process_.hProcess) return;
  // A failed ASSERT can leave a test while its program still runs; ending it keeps it from taking
  // the next test's keys.
  if (!Exited()) TerminateProcess(process_.hProcess, 1);
  CloseHandle(process_.hProcess);
  CloseHandle(process_.hThread);
}

// False on a timeout and also when there is no process handle.
bool ConsoleRun::WaitForExit(std::chrono::milliseconds limit) {
  return process_.hProcess &&
         WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
}

bool ConsoleRun::Exited() { return WaitForExit(std::chrono::milliseconds(0)); }

// Gives STILL_ACTIVE while the program runs, so wait for its exit first.
DWORD ConsoleRun::ExitStatus() {
  DWORD status = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &status);
  return status;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Tested before the clock, so the condition runs at least once even with a limit of zero, and
    // once more after the last sleep.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace morvenix::tests
