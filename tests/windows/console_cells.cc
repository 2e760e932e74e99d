// SPDX-License-Identifier: MIT
// Reads the console's cells and attributes back (ReadConsoleOutputW), for
// scripts that run the programs in wine's console: the first 25 rows of the
// visible window, each as a line of text ("T row text") and a line of the
// attributes in hexadecimal ("A row 07 07 ..."), then the cursor
// ("C row column visible"), into the file named, in UTF-8.
//   console_cells.exe FILE
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "services/windows/wide_text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: console_cells FILE\n");
    return 2;
  }
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info)) {
    std::fprintf(stderr, "console_cells: no console\n");
    return 1;
  }
  constexpr int kRows = 25;
  constexpr int kColumns = 80;
  const int rows = std::min(kRows, info.srWindow.Bottom - info.srWindow.Top + 1);
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows * kColumns));
  SMALL_RECT region{0, info.srWindow.Top, kColumns - 1,
                    static_cast<SHORT>(info.srWindow.Top + rows - 1)};
  ReadConsoleOutputW(out, cells.data(), COORD{kColumns, static_cast<SHORT>(rows)}, COORD{0, 0},
                     &region);
  std::string text;
  for (int row = 0; row < rows; ++row) {
    std::wstring characters;
    std::string attributes;
    for (int column = 0; column < kColumns; ++column) {
      const CHAR_INFO& cell = cells[static_cast<std::size_t>(row * kColumns + column)];
      characters += cell.Char.UnicodeChar == 0 ? L' ' : cell.Char.UnicodeChar;
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02x", cell.Attributes & 0xFF);
      attributes += hex;
    }
    text += "T " + std::to_string(row + 1) + " " + morvenix::Narrow(characters) + "\n";
    text += "A " + std::to_string(row + 1) + attributes + "\n";
  }
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(out, &cursor);
  text += "C " + std::to_string(info.dwCursorPosition.Y - info.srWindow.Top + 1) + " " +
          std::to_string(info.dwCursorPosition.X + 1) + " " + (cursor.bVisible ? "1" : "0") + "\n";
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "console_cells: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
