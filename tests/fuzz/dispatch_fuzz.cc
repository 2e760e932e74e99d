// SPDX-License-Identifier: MIT
// The whole stamper on arbitrary command lines, clocks and keys, in memory and
// in a scratch directory, with standard output working or failing: every run
// ends through EndProgram (nothing else is thrown) with the cursor shown and
// status 0, or for /CLOCK the status its rule gives for the clock, or 74 with
// one line on standard error once a write has failed (and a line command
// always writes); every cell written and every cursor move lies on the
// 25 x 80 screen, each write within one row; and no command changes anything
// on the disk.
#include <cstdint>
#include <cstdio>
#include <string>

#include "services/clock.h"
#include "services/host/posix_files.h"
#include "services/program.h"
#include "services/testing/fixed_clock.h"
#include "services/testing/memory_console.h"
#include "services/testing/tone_recorder.h"
#include "services/text.h"
#include "stamper/vor.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/scratch_dir.h"

namespace morvenix {
namespace {

// The in-memory console, checking every cell write and cursor move against
// the screen before it is made.
class CheckedConsole : public MemoryConsole {
 protected:
  void WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) override {
    FUZZ_CHECK(!bytes.empty());
    FUZZ_CHECK(first_cell >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(first_cell) + bytes.size() <= kRows * kColumns);
    FUZZ_CHECK(first_cell / kColumns ==
               static_cast<int>((first_cell + bytes.size() - 1) / kColumns));
    MemoryConsole::WriteCells(first_cell, bytes, attribute);
  }
  void MoveCursor(int row, int column) override {
    FUZZ_CHECK(row >= 1 && row <= kRows);
    FUZZ_CHECK(column >= 1 && column <= kColumns);
    MemoryConsole::MoveCursor(row, column);
  }
};

}  // namespace
}  // namespace morvenix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvenix;
  static const bool made = [] {
    fuzz::MakeScratch(
        {"REPORT.TXT", "NODEDIFF.A04", "LONGNAME.BAK", "REPORT.BAK", "SUB/", "SUB/INNER.DAT"});
    return true;
  }();
  (void)made;
  static const fuzz::Listing before = fuzz::ListScratch();
  fuzz::InScratch in_scratch;

  fuzz::Input in(data, size);
  std::uint8_t flags = in.Byte();
  ClockReading reading;
  reading.year = 1000 + (in.Byte() | in.Byte() << 8) % 9000;
  reading.month = 1 + in.Byte() % 12;
  reading.day = 1 + in.Byte() % 28;
  reading.weekday = in.Byte() % 7;
  reading.hour = in.Byte() % 24;
  reading.minute = in.Byte() % 60;
  reading.second = in.Byte() % 60;
  // The keys typed before the keyboard ends: each byte a character key, or a
  // 0 and the next byte minus that scan code.
  std::string typed = in.Text();
  std::string command_line = in.Rest();

  CheckedConsole console;
  console.set_redirected((flags & 1) != 0);
  console.set_monochrome((flags & 2) != 0);
  const bool output_fails = (flags & 4) != 0;
  if (output_fails) console.FailOutput();
  for (std::size_t i = 0; i < typed.size(); ++i) {
    auto b = static_cast<unsigned char>(typed[i]);
    if (b == 0) {
      // No keyboard gives 0: that is "no key".
      int scan = i + 1 < typed.size() ? static_cast<unsigned char>(typed[++i]) : 0;
      if (scan != 0) console.Type({-scan});
    } else {
      console.Type({static_cast<int>(b)});
    }
  }
  FixedClock clock(reading);
  ToneRecorder tone;
  std::unique_ptr<FileSystem> files = NewPosixFileSystem();
  Context context(console, clock, tone, *files, command_line);
  int status = -1;
  try {
    status = RunProgram([&] { Vor(context); });
  } catch (...) {
    fuzz::Fail("the run threw something other than ProgramEnd");
  }

  FUZZ_CHECK(console.cursor_visible());
  FUZZ_CHECK(fuzz::ListScratch() == before);
  // Only /CLOCK answers with its status: 0 from 1992 on, else 2 in the first
  // minute after midnight and 1 otherwise. A failed write to standard output
  // makes it 74, with one line on standard error.
  std::string upper = Upper(context.CommandTail().substr(0, 6));
  int expected = 0;
  if (upper == "/CLOCK" && reading.year < 1992) {
    expected = reading.hour == 0 && reading.minute == 0 ? 2 : 1;
  }
  if (!output_fails) FUZZ_CHECK(!console.OutputFailed());
  if (console.OutputFailed()) {
    FUZZ_CHECK(status == 74);
    FUZZ_CHECK(!console.errors().empty() &&
               console.errors().find('\n') + 1 == console.errors().size());
  } else {
    FUZZ_CHECK(status == expected);
    FUZZ_CHECK(console.errors().empty());
  }
  // The line commands always print (a line, a report or the help pages).
  bool prints = upper.rfind("/FILE", 0) == 0 || upper.rfind("/RA", 0) == 0 ||
                upper.rfind("/FD", 0) == 0 || upper.rfind("/REN", 0) == 0;
  if (output_fails && prints) FUZZ_CHECK(console.OutputFailed());
  return 0;
}
