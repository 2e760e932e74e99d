// SPDX-License-Identifier: MIT
// The real programs on the console this test runs in (wine's console in a
// pseudo-terminal): started as children that share it, with keys written
// into its input buffer and its cells and attributes read back exactly
// (ReadConsoleOutputW).
#ifndef MORVENIX_TESTS_WINDOWS_E2E_CONSOLE_RUN_H_
#define MORVENIX_TESTS_WINDOWS_E2E_CONSOLE_RUN_H_

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace morvenix::tests {

// The visible window's first 25 rows (fewer on a shorter window) of 80
// cells, and the cursor.
struct ConsoleScreen {
  std::vector<std::wstring> rows;          // up to 25 rows of 80 characters
  std::vector<std::vector<WORD>> colours;  // their attributes
  int cursor_row = 0;                      // 1-based, within the window
  int cursor_column = 0;
  bool cursor_visible = false;

  int height() const { return static_cast<int>(rows.size()); }
  // Row `row` (1-based) in UTF-8.
  std::string RowText(int row) const;
  // The whole window as text, for failure messages.
  std::string Text() const;
};

// A Windows path for a program built on the Linux side of wine (Z: is /).
std::wstring WindowsPath(const std::string& built);

class ConsoleRun {
 public:
  // Blanks the console in attribute 7 and puts the cursor home.
  static void ClearConsole();
  static ConsoleScreen Read();
  static bool HasConsole();
  // Writes a key's press and release into the console's input.
  static void Press(wchar_t character, WORD virtual_key, WORD scan, DWORD control = 0);
  static void Type(const std::wstring& characters);
  // Ctrl-C as typed: the console signals every process attached to it.
  static void PressCtrlC();
  // The console's input mode and attribute now.
  static DWORD InputMode();
  static WORD Attribute();
  // Sets the attribute of text written next, as `color` does.
  static void SetAttribute(WORD attribute);

  // Starts `program` with the command tail `tail`, its standard handles the
  // console's (or standard output into `output_file` when given).
  ConsoleRun(const std::string& program, const std::wstring& tail,
             const std::wstring& output_file = L"", const std::wstring& directory = L"");
  ~ConsoleRun();
  ConsoleRun(const ConsoleRun&) = delete;
  ConsoleRun& operator=(const ConsoleRun&) = delete;

  bool WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(20));
  bool Exited();
  DWORD ExitStatus();

 private:
  PROCESS_INFORMATION process_{};
};

// Polls `condition` until it holds or `limit` has passed.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_WINDOWS_E2E_CONSOLE_RUN_H_
