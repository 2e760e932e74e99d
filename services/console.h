// SPDX-License-Identifier: MIT
// The console: a screen of coloured cells with a cursor, standard output, the
// keyboard and the process end, as every program sees them.
//
// Console keeps the rules that hold on every host (the cell index arithmetic,
// the standard output column count, tab stops, the exit code); a backend gives
// the primitives. The real one drives a Linux terminal
// (services/terminal/terminal_console.h); the in-memory one
// (services/testing/memory_console.h) records everything for tests.
#ifndef MORVENIX_SERVICES_CONSOLE_H_
#define MORVENIX_SERVICES_CONSOLE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/exit_status.h"
#include "services/keys.h"
#include "services/screen_size.h"
#include "services/text.h"

namespace morvenix {

// Thrown by Console::EndProgram to the RunProgram (program.h) that runs the
// program, where that has no way of its own to end the process (in a test).
struct ProgramEnd {
  int status;
};

class Console {
 public:
  static constexpr int kRows = kScreenRows;
  static constexpr int kColumns = kScreenColumns;
  static constexpr int kLineInputLimit = 127;

  virtual ~Console() = default;

  // --- Screen cells and cursor ---

  // Writes byte i of `text` into cell (row - 1) * 80 + (column - 1) + i in the
  // low 8 bits of `attribute`; bytes whose cell lies off the screen are not
  // shown. Neither the cursor nor standard output is touched.
  void PutText(std::string_view text, int row, int column, int attribute);
  // Moves the cursor to a given row and/or column and, when `visible` is given,
  // shows it for 1 and hides it for any other value.
  void Locate(std::optional<int> row, std::optional<int> column,
              std::optional<int> visible = std::nullopt);
  // The cursor's place, 1-based; 0 for a row or column that nobody can tell
  // (a terminal that does not answer), which Locate takes as "where the
  // cursor is".
  virtual int CursorRow() = 0;
  virtual int CursorColumn() = 0;
  // PutText into the cursor's own row. A terminal writes there without
  // having to know which row it is.
  virtual void PutTextOnCursorRow(std::string_view text, int column, int attribute) {
    PutText(text, CursorRow(), column, attribute);
  }
  // Moves the cursor to `column` of its own row (which a terminal need not
  // know).
  virtual void LocateColumn(int column) { MoveCursor(CursorRow(), column); }
  // Keeps the cursor's place, to go back to with ReturnToKeptPlace; the
  // cursor does not move. A terminal keeps it itself, without having to know
  // where it is.
  virtual void KeepCursorPlace();
  // Moves the cursor back to the place kept last, keeping its visibility;
  // nothing moves before any KeepCursorPlace.
  virtual void ReturnToKeptPlace();
  virtual void ShowCursor() = 0;
  virtual void HideCursor() = 0;
  // Every cell becomes a blank in attribute 7; the cursor goes home and keeps
  // its visibility.
  virtual void ClearScreen() = 0;
  // -1 (true) for a display that cannot show colours, 0 for a colour display.
  virtual Integer MonochromeDisplay() = 0;
  // How many rows cell writes may use: 25 in memory, the terminal's height on a
  // terminal.
  virtual int ScreenRows() = 0;

  // --- Standard output ---

  // Bytes unchanged to standard output; the column count grows by their number
  // when the write succeeds.
  void PrintText(std::string_view text);
  // The text, then CR LF; the column count becomes 0.
  void PrintLine(std::string_view text);
  // Blanks up to column n of the output line; nothing when the line is already
  // at or past it.
  void PrintTab(int n);
  // The number's decimal text, then one blank.
  void PrintNumber(LongInteger value);
  // Bytes written to standard output since the last line end.
  int OutputColumn() const { return column_count_; }
  // True once a write to standard output has failed or was cut short.
  bool OutputFailed() const { return output_failed_; }

  // --- Keyboard ---

  // While a prompt waits: should a signal end the run (Ctrl-C), `length`
  // cells from `row`, `column` are blanked first and the cursor is left at
  // the start of `end_row`, as the program's own way out from the prompt
  // leaves the screen, so that no prompt stays behind. A length of 0
  // withdraws it.
  virtual void EraseOnSignal(int row, int column, int length, int end_row) {
    static_cast<void>(row), static_cast<void>(column), static_cast<void>(length),
        static_cast<void>(end_row);
  }
  // The run is going to read keys: from now on the keyboard holds what is
  // typed for the program, unechoed, until the run ends. A run that never
  // calls it, nor reads a key, leaves the keyboard as it found it. Reading a
  // key says it too, at the latest.
  virtual void ExpectKeys() {}
  // 0 when no key is waiting (never waits); else a character code 1 to 255 or
  // minus a scan code (keys.h). Nothing is echoed.
  virtual int PollKey() = 0;
  // Blocks until a key is waiting; false when none can ever come (the input
  // has ended), so that a wait can give its harmless answer instead.
  virtual bool WaitForKey() = 0;
  // One line typed with echo and editing, at most 127 characters on a
  // terminal; from a pipe the whole line, however long. A line end is then written to standard
  // output and the column count starts again. The empty text at end of input.
  Text ReadLine();

  // --- Process ---

  // Flushes what is pending and ends the program with the low 8 bits of
  // `status`. A failed write to standard output turns the status into
  // kOutputFailedStatus after one line on standard error.
  //
  // The one way to end, on the host as in a test (EndRun, program.h): in a
  // test it throws ProgramEnd, which RunProgram catches, so the program's
  // stack unwinds and its destructors run; on the host the process ends where
  // the program stands, what the host made (the terminal put back, the
  // sound's tail) undone first, since unwinding would cost a run of vor a
  // tenth of the instructions it takes.
  [[noreturn]] void EndProgram(int status = 0);
  // One line on standard error, for failures of the host.
  virtual void ReportError(std::string_view message) = 0;

  // --- Progress of long work ---

  // Long work begins, which a person at a terminal may be shown the progress
  // of.
  virtual void StartProgress() {}
  // How far the work begun at StartProgress has come, 0 to 100 percent:
  // shown after the cursor only where a person watches (standard output the
  // terminal, wherever the keys come from), once the work has taken half a
  // second and a few times a second at most. The cursor stays where it is, so that what is
  // written next overwrites the note; a redirected output never gets it.
  virtual void ShowProgress(int percent) { static_cast<void>(percent); }

  // --- Where keys and lines come from ---

  // False when the keys come from a pipe or a file, whose bytes are the keys
  // in order, rather than from a person at a terminal; a question that can
  // destroy data then takes a whole line as its answer.
  virtual bool KeyboardIsTerminal() { return true; }
  // The bytes the line that ReadLine gave last arrived in, before they were
  // decoded into code page 437, so that a file name typed on it names the
  // file as typed; where the keyboard keeps no bytes of its own, the line's
  // characters in UTF-8.
  virtual std::string LineHostBytes() const;
  // Writes out what standard output holds back, before the program writes to
  // the same descriptor by another way (an output file named /dev/stdout).
  void FlushOutput() {
    if (!Flush()) output_failed_ = true;
  }

  // The whole lines that a line being typed may be completed to, by Tab at
  // the line input on a terminal (as a shell completes file names): given
  // the host bytes typed before the cursor, each choice as host bytes,
  // starting with them. Unset, Tab does nothing; a pipe never completes.
  using LineCompletion = std::function<std::vector<std::string>(const std::string& typed)>;
  void SetLineCompletion(LineCompletion completion) { completion_ = std::move(completion); }

 protected:
  const LineCompletion& line_completion() const { return completion_; }
  // What has been printed since the last line end (a prompt), for drawing
  // it again below a list of choices.
  const Text& open_line() const { return open_line_; }
  // A run of bytes for cells first_cell onward, all within the screen.
  virtual void WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) = 0;
  virtual void MoveCursor(int row, int column) = 0;
  // Writes bytes to standard output; false when the write failed or was short.
  virtual bool WriteOutput(std::string_view bytes) = 0;
  // Reads one keyboard line (without its end), cut to `limit` with the rest of
  // the line thrown away, then puts the line end on standard output: CR LF
  // into a redirected one; on the screen the echo of Enter may serve.
  virtual Text ReadKeyboardLine(std::size_t limit) = 0;
  // Makes everything written so far visible; false when pending standard
  // output could not be written.
  virtual bool Flush() { return true; }
  // Why the last write to standard output failed, for the one line on
  // standard error ("No space left on device").
  virtual Text OutputFailureReason() const { return "write failed"; }
  // Whether the failed write met a reader that had closed its end (a broken
  // pipe): the status still says so, but no line is written about it.
  virtual bool OutputReaderLeft() const { return false; }

 private:
  int column_count_ = 0;
  bool output_failed_ = false;
  int kept_row_ = 0;
  int kept_column_ = 0;
  Text last_line_;
  LineCompletion completion_;
  Text open_line_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_CONSOLE_H_
