// SPDX-License-Identifier: MIT
// The programs' screens on the Windows console, cell by cell and attribute
// by attribute, against the expectations of the Linux build's tests.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/windows/wide_text.h"
#include "tests/support/colors_expected.h"
#include "tests/support/help_expected.h"
#include "tests/windows/e2e/console_run.h"

namespace morvenix::tests {
namespace {

using std::chrono::milliseconds;

// Fills a row out to the console's 80 columns, counting characters rather than bytes: "┌─┐" is 9
// bytes of UTF-8 but 3 characters, so it gets 77 blanks. Text of 80 characters or more comes back
// unchanged.
std::string Padded(const std::string& utf8) {
  std::size_t characters = 0;
  // UTF-8 continuation bytes have the top bits 10, so counting the other bytes counts each
  // character once.
  for (char byte : utf8) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return utf8 + std::string(characters < 80 ? 80 - characters : 0, ' ');
}

class ConsoleScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ConsoleRun::HasConsole()) GTEST_SKIP() << "no console";
    ConsoleRun::ClearConsole();
    // Taken before a test starts its program, as ExpectRestored compares against it once the
    // program has ended.
    mode_ = ConsoleRun::InputMode();
  }
  // The console as the program found it.
  void ExpectRestored(WORD attribute = 7) {
    ConsoleScreen screen = ConsoleRun::Read();
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(ConsoleRun::InputMode(), mode_);
    EXPECT_EQ(ConsoleRun::Attribute(), attribute);
  }
  DWORD mode_ = 0;
};

// Compares text alone; ExpectPage checks the colours.
bool ShowsPage(const ConsoleScreen& screen, int page) {
  for (int row = 1; row <= 25; ++row) {
    if (screen.RowText(row) != Padded(ExpectedHelpRow(page, row))) return false;
  }
  return true;
}

// Starts from attribute 7 in every cell and lays the expected runs over it, so a stray colour
// outside the runs fails as well.
void ExpectPage(const ConsoleScreen& screen, int page) {
  std::vector<std::vector<WORD>> colours(25, std::vector<WORD>(80, 7));
  for (const Colouring& run : ExpectedColours(page)) {
    for (int column = run.first; column <= run.last; ++column) {
      // Runs count from 1 and include their last column: row 3, columns 5 to 7 become
      // colours[2][4] to colours[2][6].
      colours[run.row - 1][column - 1] = static_cast<WORD>(run.colour);
    }
  }
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.RowText(row), Padded(ExpectedHelpRow(page, row)))
        << "page " << page << ", row " << row;
    EXPECT_EQ(screen.colours[row - 1], colours[row - 1])
        << "page " << page << ", colours of row " << row;
  }
}

::testing::AssertionResult WaitForPage(int page) {
  // The program draws from another process, so the screen is read afresh at each poll.
  if (WaitUntil([&] { return ShowsPage(ConsoleRun::Read(), page); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "page " << page << " not shown:\n"
                                       << ConsoleRun::Read().Text();
}

TEST_F(ConsoleScreensTest, HelpPagesEveryRowAndColourThenTheEnd) {
  ConsoleRun vor(VOR_BINARY, L"");
  for (int page = 1; page <= 4; ++page) {
    ASSERT_TRUE(WaitForPage(page));
    ConsoleScreen screen = ConsoleRun::Read();
    ExpectPage(screen, page);
    EXPECT_FALSE(screen.cursor_visible) << "page " << page;
    // Pressed only after the page has been checked, since the key replaces it. The fourth press
    // brings up page 5, after which the program ends without another key.
    ConsoleRun::Press(L' ', VK_SPACE, 0x39);
  }
  ASSERT_TRUE(vor.WaitForExit()) << ConsoleRun::Read().Text();
  EXPECT_EQ(vor.ExitStatus(), 0u);
  ConsoleScreen screen = ConsoleRun::Read();
  ExpectPage(screen, 5);
  EXPECT_EQ(screen.cursor_row, 23);
  EXPECT_EQ(screen.cursor_column, 1);
  ExpectRestored();
}

TEST_F(ConsoleScreensTest, EscapeAtTheFirstPromptErasesItAndEnds) {
  ConsoleRun vor(VOR_BINARY, L"");
  ASSERT_TRUE(WaitForPage(1));
  // Keys that mean nothing there change nothing.
  ConsoleRun::Type(L"aQ7");
  // Keys without a character send 0 and are told apart by their virtual key and scan code.
  ConsoleRun::Press(0, VK_F1, 0x3B);
  ConsoleRun::Press(0, VK_UP, 0x48, ENHANCED_KEY);
  // The wait is meant to time out: the condition is that page 1 has changed, so a pass takes the
  // full 300 ms.
  EXPECT_FALSE(WaitUntil([] { return !ShowsPage(ConsoleRun::Read(), 1); }, milliseconds(300)));
  ConsoleRun::Press(L'\x1B', VK_ESCAPE, 0x01);
  ASSERT_TRUE(vor.WaitForExit()) << ConsoleRun::Read().Text();
  EXPECT_EQ(vor.ExitStatus(), 0u);
  ConsoleScreen screen = ConsoleRun::Read();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(screen.RowText(row), Padded(ExpectedHelpRow(1, row))) << "row " << row;
  }
  // Row 25 held the prompt and is the one row that differs from page 1 after Escape.
  EXPECT_EQ(screen.RowText(25), Padded(""));
  EXPECT_EQ(screen.cursor_row, 23);
  ExpectRestored();
}

// Row and column count from 1; the colour is the whole console attribute, background included.
struct Placed {
  int row, column;
  std::string utf8;
  int colour;
};

// Without `placed` the whole screen must stay blank in attribute 7. The default cursor, row 12 and
// column 7, is where the test puts it before each start, so it stands for a cursor left where it
// was found.
struct PlacedCase {
  const char* name;
  std::wstring tail;
  std::optional<Placed> placed;  // the only cells that show anything
  int cursor_row = 12;           // after the program has ended
  int cursor_column = 7;
};

TEST_F(ConsoleScreensTest, PlacedOutputCellsColoursAndTheCursor) {
  // Centring 10 characters leaves 70 blanks, and the text starts at column 35: 34 blanks go before
  // it and 36 after. Row 0 gives row 12 because the cursor waits there, and the printed empty line
  // moves the cursor from row 12 to column 1 of row 13.
  const PlacedCase cases[] = {
      {"centred 10 characters", L"14 5 C 0123456789", Placed{5, 35, "0123456789", 14}},
      {"row 0 is the cursor's row", L"14 0 C 0123456789", Placed{12, 35, "0123456789", 14}},
      {"codes expanded", L"30 1 1 At hh:mm on mm-dd-yy", Placed{1, 1, "At 14:07 on 03-05-92", 30}},
      {"box characters", L"31 3 3 \u250C\u2500\u2510", Placed{3, 3, "┌─┐", 31}},
      {"the highest colour", L"127 7 70 Hello", Placed{7, 70, "Hello", 127}},
      {"7 10 80 leaves the cursor at column 80", L"7 10 80 Hello", std::nullopt, 10, 80},
      {"127 25 80 accepted", L"127 25 80", std::nullopt, 25, 80},
      {"two ordinary words print an empty line", L"Hello world", std::nullopt, 13, 1},
  };
  // Has to be set before the programs start, so that hh:mm and mm-dd-yy expand to the fixed values
  // in the cases.
  SetEnvironmentVariableW(L"MORVENIX_TEST_CLOCK", L"1992-03-05 14:07:09");
  for (const PlacedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRun::ClearConsole();
    SetConsoleCursorPosition(GetStdHandle(STD_OUTPUT_HANDLE), COORD{6, 11});
    // CONOUT$ opens the console itself, even where this process's standard output is redirected.
    HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(out, &info);
    // Buffer coordinates count from 0 and ignore scrolling, while ConsoleScreen counts from 1
    // within the window. With the window's top at 100, row 12 is Y 111; X 6 is column 7.
    SetConsoleCursorPosition(out, COORD{6, static_cast<SHORT>(info.srWindow.Top + 11)});
    CloseHandle(out);
    ConsoleRun vor(VOR_CLOCK_BINARY, c.tail);
    ASSERT_TRUE(vor.WaitForExit());
    EXPECT_EQ(vor.ExitStatus(), 0u);
    ConsoleScreen screen = ConsoleRun::Read();
    for (int row = 1; row <= 25; ++row) {
      std::string expected(80, ' ');
      // An empty range, so that on rows without placed text no column falls inside it and each is
      // expected in attribute 7.
      int first = 0, last = -1;
      if (c.placed && c.placed->row == row) {
        first = c.placed->column;
        // Widen gives one UTF-16 unit per cell for these texts: the box characters at column 3 end
        // at column 5, and the row is then 2 blanks, 3 characters and 75 blanks.
        last = first + static_cast<int>(Widen(c.placed->utf8).size()) - 1;
        expected = std::string(static_cast<std::size_t>(first - 1), ' ') + c.placed->utf8 +
                   std::string(static_cast<std::size_t>(80 - last), ' ');
      }
      EXPECT_EQ(screen.RowText(row), expected) << "row " << row;
      for (int column = 1; column <= 80; ++column) {
        const int colour = column >= first && column <= last ? c.placed->colour : 7;
        EXPECT_EQ(screen.colours[row - 1][column - 1], colour)
            << "row " << row << ", column " << column;
      }
    }
    EXPECT_EQ(screen.cursor_row, c.cursor_row);
    EXPECT_EQ(screen.cursor_column, c.cursor_column);
    ExpectRestored();
  }
  SetEnvironmentVariableW(L"MORVENIX_TEST_CLOCK", nullptr);
}

// Cells go to the console, never to standard output: a redirected output
// gets the printed bytes alone and the screen the placed cells alone.
TEST_F(ConsoleScreensTest, RedirectedOutputKeepsCellsOnTheScreen) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps test processes running at the same time from sharing a file.
  const std::wstring file =
      std::wstring(temp) + L"mvx-out" + std::to_wstring(GetCurrentProcessId());
  // Returns at most the file's first 256 bytes, more than either run is expected to write.
  auto read = [&] {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    std::string bytes(256, '\0');
    DWORD got = 0;
    ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(handle);
    return bytes.substr(0, got);
  };
  SetEnvironmentVariableW(L"MORVENIX_TEST_CLOCK", L"1992-03-05 14:07:09");
  {
    ConsoleRun vor(VOR_CLOCK_BINARY, L"14 5 C Backup done mm-dd-yy", file);
    ASSERT_TRUE(vor.WaitForExit());
  }
  ConsoleScreen screen = ConsoleRun::Read();
  // The expanded text has 20 characters, so centring starts it at column 30, after 29 blanks. That
  // cell is colours[4][29] below.
  EXPECT_EQ(screen.RowText(5), Padded(std::string(29, ' ') + "Backup done 03-05-92"));
  EXPECT_EQ(screen.colours[4][29], 14);
  EXPECT_EQ(read(), "");
  // Removes the first run's cells, so that the blank screen expected at the end speaks for the
  // second run alone.
  ConsoleRun::ClearConsole();
  {
    ConsoleRun vor(VOR_CLOCK_BINARY, L"0 0 0 Backup done mm-dd-yy", file);
    ASSERT_TRUE(vor.WaitForExit());
  }
  SetEnvironmentVariableW(L"MORVENIX_TEST_CLOCK", nullptr);
  EXPECT_EQ(read(), "Backup done 03-05-92\r\n");
  screen = ConsoleRun::Read();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.RowText(row), Padded("")) << row;
  DeleteFileW(file.c_str());
  ExpectRestored();
}

// Unlike ShowsPage, this compares attributes too. The cast keeps characters of 128 and above from
// turning negative before they are compared with the wide cell.
bool ShowsChart(const ConsoleScreen& screen) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      chart::ExpectedCell cell = chart::ChartCell(row, column, false, true);
      if (screen.rows[row - 1][column - 1] != static_cast<unsigned char>(cell.character) ||
          screen.colours[row - 1][column - 1] != cell.attribute) {
        return false;
      }
    }
  }
  return true;
}

TEST_F(ConsoleScreensTest, TheChartEveryCellInItsOwnAttribute) {
  // Also after `color 4E`: the banner, the labels and the prompt are
  // printed in the normal colour, and the colour found is put back.
  for (WORD found : {WORD{7}, WORD{0x4E}}) {
    ConsoleRun::ClearConsole();
    ConsoleRun::SetAttribute(found);
    ConsoleRun colors(COLORS_BINARY, L"");
    if (!WaitUntil([] { return ShowsChart(ConsoleRun::Read()); })) {
      // After a timeout the cells are compared one by one, to name each that differs.
      ConsoleScreen screen = ConsoleRun::Read();
      for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
          chart::ExpectedCell cell = chart::ChartCell(row, column, false, true);
          EXPECT_EQ(screen.rows[row - 1][column - 1], static_cast<unsigned char>(cell.character))
              << "row " << row << ", column " << column << ", found " << found;
          EXPECT_EQ(screen.colours[row - 1][column - 1], cell.attribute)
              << "row " << row << ", column " << column << ", found " << found;
        }
      }
      // FAIL returns from the test at once, so the reset at the end of the loop would not be
      // reached.
      ConsoleRun::SetAttribute(7);
      FAIL() << screen.Text();
    }
    // The program has to be waiting for a key while its chart is up; the chart must also remain
    // after it ends.
    EXPECT_FALSE(colors.Exited());
    ConsoleRun::Press(L'x', 'X', 0x2D);
    ASSERT_TRUE(colors.WaitForExit());
    EXPECT_EQ(colors.ExitStatus(), 0u);
    EXPECT_TRUE(ShowsChart(ConsoleRun::Read()));
    ExpectRestored(found);
    ConsoleRun::SetAttribute(7);
  }
}

// On a window of fewer than 25 rows the help page's prompt on row 25 stays
// in view: the window moves down a taller buffer (a classic console's), or a
// buffer no taller than the window (Windows Terminal's) scrolls its rows
// up, just as far as that needs, as on a short terminal.
class ShortConsoleTest : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int kHeight = 20;
  void SetUp() override {
    if (!ConsoleRun::HasConsole()) GTEST_SKIP() << "no console";
    out_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
    // Saved before anything is resized, for TearDown to put back.
    GetConsoleScreenBufferInfo(out_, &found_);
    ConsoleRun::ClearConsole();
    // The rectangle's edges are inclusive: 0 to 19 is 20 rows. The window shrinks before the
    // buffer, because a console buffer cannot be made smaller than its window.
    SMALL_RECT window{0, 0, 79, kHeight - 1};
    ASSERT_TRUE(SetConsoleWindowInfo(out_, TRUE, &window));
    ASSERT_TRUE(SetConsoleScreenBufferSize(out_, COORD{80, static_cast<SHORT>(GetParam())}));
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when no handle was opened.
    if (!out_) return;
    // The reverse of SetUp's order: the buffer must grow before the window can.
    SetConsoleScreenBufferSize(out_, found_.dwSize);
    SetConsoleWindowInfo(out_, TRUE, &found_.srWindow);
    CloseHandle(out_);
    ConsoleRun::ClearConsole();
  }
  HANDLE out_ = nullptr;
  CONSOLE_SCREEN_BUFFER_INFO found_{};
};

TEST_P(ShortConsoleTest, TheHelpPagesPromptStaysInView) {
  ASSERT_EQ(ConsoleRun::Read().height(), kHeight);
  // Five rows are out of view: window row 1 shows page row 6, and window row 20 shows the prompt's
  // row 25.
  const int hidden = 25 - kHeight;
  auto shows = [&](int page) {
    ConsoleScreen screen = ConsoleRun::Read();
    for (int row = 1; row <= kHeight; ++row) {
      if (screen.RowText(row) != Padded(ExpectedHelpRow(page, row + hidden))) return false;
    }
    return true;
  };
  ConsoleRun vor(VOR_BINARY, L"");
  ASSERT_TRUE(WaitUntil([&] { return shows(1); })) << ConsoleRun::Read().Text();
  ConsoleRun::Press(L' ', VK_SPACE, 0x39);
  ASSERT_TRUE(WaitUntil([&] { return shows(2); })) << ConsoleRun::Read().Text();
  ConsoleScreen screen = ConsoleRun::Read();
  for (const Colouring& run : ExpectedColours(2)) {
    // Runs on page rows 1 to 5 have no cell in the window; one on row 6 is looked up at index 0.
    if (run.row <= hidden) continue;
    for (int column = run.first; column <= run.last; ++column) {
      EXPECT_EQ(screen.colours[run.row - hidden - 1][column - 1], run.colour)
          << "row " << run.row << ", column " << column;
    }
  }
  ConsoleRun::Press(L'\x1B', VK_ESCAPE, 0x01);
  ASSERT_TRUE(vor.WaitForExit());
  EXPECT_EQ(vor.ExitStatus(), 0u);
  screen = ConsoleRun::Read();
  // Page row 23 is window row 18.
  EXPECT_EQ(screen.cursor_row, 23 - hidden);
  EXPECT_TRUE(screen.cursor_visible);
}

// Buffer heights: 20 equals the window, so rows must scroll; 300 leaves room for the window to
// move down.
INSTANTIATE_TEST_SUITE_P(Buffers, ShortConsoleTest, ::testing::Values(20, 300));

}  // namespace
}  // namespace morvenix::tests
