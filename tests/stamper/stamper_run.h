// SPDX-License-Identifier: MIT
// A stamper run in memory, set up as the program's start-up sets it (identity
// texts, the cursor hidden, the snapshot of a fixed clock, the command tail),
// so that one command's operation can be run on its own to its end.
#ifndef MORVENIX_TESTS_STAMPER_STAMPER_RUN_H_
#define MORVENIX_TESTS_STAMPER_STAMPER_RUN_H_

#include <string>
#include <vector>

#include "services/program.h"
#include "services/testing/fixed_clock.h"
#include "services/testing/memory_console.h"
#include "services/testing/memory_files.h"
#include "services/testing/tone_recorder.h"
#include "stamper/stamper.h"

namespace morvenix::tests {

// What the screen showed at one moment.
struct Screen {
  std::vector<std::string> rows;          // rows[r - 1]: 80 characters
  std::vector<std::vector<int>> colours;  // colours[r - 1][c - 1]
  int cursor_row = 0;
  int cursor_column = 0;
  bool cursor_visible = false;

  static Screen Of(MemoryConsole& console) {
    Screen screen;
    for (int row = 1; row <= MemoryConsole::kRows; ++row) {
      screen.rows.push_back(console.RowText(row));
      std::vector<int> colours;
      for (int column = 1; column <= Console::kColumns; ++column) {
        colours.push_back(console.At(row, column).attribute);
      }
      screen.colours.push_back(colours);
    }
    screen.cursor_row = console.CursorRow();
    screen.cursor_column = console.CursorColumn();
    screen.cursor_visible = console.cursor_visible();
    return screen;
  }
};

class StamperRun {
 public:
  // 27 February 1992, a Thursday, at 09:05:30.
  explicit StamperRun(std::string command_line = "")
      : clock(MakeReading(1992, 2, 27, 9, 5, 30)),
        context(console, clock, tone, files, std::move(command_line)),
        stamper(context) {
    console.HideCursor();
    stamper.ProgramName = "Morvenix";
    stamper.ProgramVersion = "1.03nc";
    stamper.ProgramDate =
        "02\xFA"
        "27\xFA"
        "92";
    stamper.ProgramYear = "1992";
    stamper.snapshot = TakeSnapshot(clock.ReadClock());
    stamper.tail = context.CommandTail();
  }

  // Runs `operation` and, when it returns, the run's end; gives the status.
  int Run(void (*operation)(Stamper&)) {
    return RunProgram([this, operation] {
      operation(stamper);
      EndStamper(stamper);
    });
  }

  MemoryConsole console;
  FixedClock clock;
  ToneRecorder tone;
  MemoryFileSystem files;
  Context context;
  Stamper stamper;
};

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_STAMPER_STAMPER_RUN_H_
