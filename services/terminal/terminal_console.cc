// SPDX-License-Identifier: MIT
// Start-up does only what the whole run needs (the keyboard's mode): `vor`
// runs in shell loops, so the screen, its size, the cursor position query and
// the terminfo entry wait until something asks for them.
#include "services/terminal/terminal_console.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "services/cp437.h"
#include "services/file_names.h"
#include "services/keys.h"
#include "services/posix/file_descriptor.h"
#include "services/terminal/escapes.h"
#include "services/terminal/line_completion.h"
#include "services/terminal/line_editor.h"
#include "services/terminal/progress_note.h"
#include "services/terminal/screen.h"
#include "services/terminal/standard_output.h"
#include "services/terminal/terminal_guard.h"
#include "services/terminal/terminal_info.h"
#include "services/terminal/terminal_keyboard.h"

namespace morvenix {
namespace {

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;

  int CursorRow() override;
  int CursorColumn() override;
  void PutTextOnCursorRow(std::string_view text, int column, int attribute) override;
  void LocateColumn(int column) override;
  void KeepCursorPlace() override { screen_.KeepCursorPlace(); }
  void ReturnToKeptPlace() override { screen_.ReturnToKeptPlace(); }
  void ShowCursor() override { screen_.ShowCursor(); }
  void HideCursor() override { screen_.HideCursor(); }
  void ClearScreen() override { screen_.Clear(); }
  Integer MonochromeDisplay() override;
  int ScreenRows() override { return screen_.rows(); }
  int PollKey() override;
  bool WaitForKey() override;
  void ReportError(std::string_view message) override;
  bool KeyboardIsTerminal() override { return input_terminal_; }
  void StartProgress() override { progress_.Start(SteadyMs()); }
  void ShowProgress(int percent) override;
  std::string LineHostBytes() const override { return line_bytes_; }
  void ExpectKeys() override;
  void EraseOnSignal(int row, int column, int length, int end_row) override {
    terminal_guard::SetEndingBytes(screen_.ErasingBytes(row, column, length, end_row));
  }
  // After "Display all N possibilities? (y or n)": y, Y or the space bar;
  // n, N, Escape or Backspace say no, the end of input too, and any other
  // key rings the bell.
  bool AnsweredYes();
  // Tab at the line: types the part the choices share, or lists them.
  void Complete(LineEditor& editor, bool again, const LineGeometry& geometry, Text& shown,
                std::size_t& shown_cursor, std::string& out);

 protected:
  void WriteCells(int first_cell, std::string_view bytes, std::uint8_t attribute) override {
    screen_.WriteCells(first_cell, bytes, attribute);
  }
  void MoveCursor(int row, int column) override { screen_.MoveCursor(row, column); }
  bool WriteOutput(std::string_view bytes) override { return output_.Write(bytes); }
  Text ReadKeyboardLine(std::size_t limit) override;
  bool Flush() override { return output_.Flush(); }
  Text OutputFailureReason() const override { return output_.FailureReason(); }
  bool OutputReaderLeft() const override { return output_.ReaderLeft(); }

 private:
  // How the echo of a line starts at the cursor: its column, the width.
  LineGeometry EchoGeometry();
  // Draws the prompt and `text` again, with the cursor before character
  // `cursor`, on the row the terminal's cursor is on (after a resize, from
  // the line's first row as it was laid out), and lays the line out for the
  // terminal's width now.
  void RedrawLine(const Text& text, std::size_t cursor, LineGeometry& geometry,
                  std::size_t shown_cursor, bool resized);
  // A line from a keyboard that is no terminal, whole: nothing echoed it.
  Text ReadPipedLine();
  // Decodes typed bytes into code page 437 as the arguments are, whatever
  // the locale: UTF-8 decoded, other bytes as they are.
  static Text Decoded(const std::string& bytes) { return Utf8ToCp437(bytes); }

  const TerminalEnvironment environment_;
  termios found_mode_{};
  const bool input_terminal_;
  const bool output_terminal_;
  termios key_mode_{};
  // Whether the keyboard's mode has been taken for the keys of this run.
  bool keys_expected_ = false;
  TerminalKeyboard keyboard_;
  Screen screen_;
  StandardOutput output_;
  std::optional<bool> monochrome_;
  // The answers given so far, oldest first, for Up and Down.
  std::vector<LineEditor::Answer> history_;
  ProgressNote progress_;
  std::string line_bytes_;
};
static_assert(!std::is_copy_constructible_v<TerminalConsole>);  // it puts the terminal back

TerminalConsole::TerminalConsole()
    : environment_(ReadTerminalEnvironment()),
      input_terminal_(tcgetattr(STDIN_FILENO, &found_mode_) == 0),
      output_terminal_(isatty(STDOUT_FILENO) == 1),
      // Typed lines are decoded as the arguments are, whatever the locale.
      keyboard_(STDIN_FILENO, input_terminal_, true),
      screen_(environment_, keyboard_, input_terminal_, output_terminal_),
      output_(screen_, output_terminal_) {}

void TerminalConsole::ExpectKeys() {
  // A run that reads no key leaves the mode alone, so that what is typed
  // meanwhile reaches the shell as typed, Enter as Enter.
  if (!input_terminal_ || keys_expected_) return;
  keys_expected_ = true;
  // Keys typed from here on are kept and not echoed over the screen.
  key_mode_ = KeyMode(found_mode_);
  if (tcgetsid(STDIN_FILENO) != getsid(0)) {
    // Not the controlling terminal: its signal keys would signal whoever
    // holds it (a `setsid -w` that waits for us), so they are read here.
    key_mode_.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    keyboard_.TakeSignalKeys(found_mode_.c_cc[VINTR], found_mode_.c_cc[VQUIT]);
  }
  terminal_guard::TakeMode(STDIN_FILENO, found_mode_);
  terminal_guard::Install();
  // In the background this stops the program (SIGTTOU) until it is in the
  // foreground, as a job that needs the terminal: nothing is drawn before,
  // so there is nothing to draw again for that continue.
  bool background = tcgetpgrp(STDIN_FILENO) != getpgrp();
  terminal_guard::SetProgramMode(key_mode_);
  if (background) terminal_guard::TakeContinue();
}

TerminalConsole::~TerminalConsole() {
  output_.Flush();
  screen_.Close();
  if (keys_expected_) terminal_guard::ReleaseMode();
  terminal_guard::Uninstall();
}

int TerminalConsole::CursorRow() {
  // A plain terminal's cursor is the page's, which nothing is sent for.
  if (screen_.plain()) return screen_.page().active() ? screen_.page().cursor_row() : 0;
  if (std::optional<int> row = screen_.cursor().row()) return *row;
  std::optional<CellPosition> place = screen_.Position();
  return place ? place->row : 0;
}

int TerminalConsole::CursorColumn() {
  if (screen_.plain()) return screen_.page().active() ? screen_.page().cursor_column() : 0;
  if (std::optional<int> column = screen_.cursor().column()) return *column;
  std::optional<CellPosition> place = screen_.Position();
  return place ? place->column : 0;
}

void TerminalConsole::PutTextOnCursorRow(std::string_view text, int column, int attribute) {
  if (screen_.plain()) {
    screen_.WriteOnCursorRow(column, text, static_cast<std::uint8_t>(attribute & 0xFF));
    return;
  }
  if (std::optional<int> row = screen_.cursor().row()) {
    PutText(text, *row, column, attribute);
  } else {
    screen_.WriteOnCursorRow(column, text, static_cast<std::uint8_t>(attribute & 0xFF));
  }
}

void TerminalConsole::LocateColumn(int column) {
  // A plain terminal cannot go back over a line to write over it (the
  // converter's " > Working"): the line is ended instead, so that what
  // comes next starts a line of its own.
  if (screen_.plain() && !screen_.page().active() && column == 1 && output_terminal_ &&
      !output_.open_line().empty()) {
    screen_.Open();
    screen_.Send("\r\n");
    output_.LineEnded();
    return;
  }
  screen_.MoveCursor(0, column);
}

Integer TerminalConsole::MonochromeDisplay() {
  if (!monochrome_) monochrome_ = !screen_.Open() || environment_.Monochrome();
  return *monochrome_ ? kTrue : kFalse;
}

int TerminalConsole::PollKey() {
  ExpectKeys();
  output_.Flush();
  screen_.ShowPage();
  return keyboard_.PollKey();
}

bool TerminalConsole::WaitForKey() {
  ExpectKeys();
  output_.Flush();
  screen_.ShowPage();
  for (;;) {
    switch (keyboard_.WaitForKeyOrChange()) {
      case TerminalKeyboard::Wait::kKey:
        return true;
      case TerminalKeyboard::Wait::kEnded:
        return false;
      case TerminalKeyboard::Wait::kChanged: {
        // A new size, or a shell that wrote over the screen while the
        // program was stopped: a cleared screen is drawn again, as less
        // and top do; else, after a stop, the question waited on (the text
        // printed since the last line end) is written again below the
        // shell's lines.
        bool continued = terminal_guard::TakeContinue();
        bool screen = screen_.Open();
        screen_.TakeResize();
        if (screen_.page().active()) {
          screen_.RedrawPage(continued);
        } else if (continued && screen && !output_.open_line().empty()) {
          std::string out = screen_.plain() ? "" : std::string("\r") + escapes::kClearToEnd;
          for (char c : output_.open_line()) {
            AppendGlyph(out, static_cast<unsigned char>(c), environment_.utf8);
          }
          screen_.Send(out);
        }
        // The shell's lines moved the cursor while the program was stopped.
        if (continued && !screen_.page().active()) screen_.ForgetPosition();
        break;
      }
    }
  }
}

LineGeometry TerminalConsole::EchoGeometry() {
  LineGeometry geometry;
  geometry.moves = !environment_.Dumb();
  geometry.utf8 = environment_.utf8;
  if (screen_.Open() && geometry.moves) {
    // The one place that asks where the cursor is: a prompt whose column
    // nothing has told (no line end printed before it), where the echo's
    // wrapping depends on it.
    if (!screen_.cursor().column()) screen_.Position();
    geometry.start_column = screen_.cursor().column().value_or(1);
    geometry.prompt_length = geometry.start_column - 1;
    winsize size{};
    if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
      geometry.width = size.ws_col;
  }
  return geometry;
}

void TerminalConsole::RedrawLine(const Text& text, std::size_t cursor, LineGeometry& geometry,
                                 std::size_t shown_cursor, bool resized) {
  std::string out;
  if (geometry.moves) {
    winsize size{};
    int width = geometry.width;
    if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) width = size.ws_col;
    if (resized) {
      // Up to the line's first row as the terminal now lays it out: a
      // terminal that reflows has joined or split its rows for the new
      // width, one that does not has kept them; where the cursor now stands
      // tells which, when the terminal can be asked.
      std::optional<int> column;
      if (!keyboard_.KeyWaiting()) {
        if (std::optional<CellPosition> place = screen_.Position()) column = place->column;
      }
      int up = RowsUpToLineStart(geometry.prompt_length + static_cast<int>(shown_cursor),
                                 geometry.width, width, column);
      if (up > 0) out += escapes::kCsi + std::to_string(up) + "A";
    }
    out += '\r';
    out += escapes::kClearToEnd;
    geometry.width = width;
  }
  // The prompt again, then the text typed so far, the cursor where it was.
  // Where the cursor moves, the prompt is what was drawn before the answer
  // from the start of its row (a column move may have put it over earlier
  // text, as the converter's prompt goes over " > Working").
  std::string_view prompt = output_.open_line();
  if (geometry.moves) {
    std::size_t before = static_cast<std::size_t>(std::max(0, geometry.prompt_length));
    prompt = prompt.substr(prompt.size() - std::min(prompt.size(), before));
  }
  for (char c : prompt) AppendGlyph(out, static_cast<unsigned char>(c), environment_.utf8);
  geometry.prompt_length = static_cast<int>(prompt.size());
  geometry.start_column = geometry.prompt_length % std::max(1, geometry.width) + 1;
  AppendLineChange(out, Text(), 0, text, geometry.moves ? cursor : text.size(), geometry);
  screen_.Send(out);
  screen_.ForgetPosition();
}

Text TerminalConsole::ReadPipedLine() {
  // A piped line is taken whole: cut short, a name would name another file.
  std::string bytes = keyboard_.ReadRawLine(std::string::npos).bytes;
  Text line = Decoded(bytes);
  line_bytes_ = bytes;
  // On the terminal the line is shown as typed.
  output_.Write(output_terminal_ ? line + "\r\n" : Text("\r\n"));
  return line;
}

// Tab, at the line input a request to complete the name being typed.
constexpr int kTabKey = 9;
// Where the terminal tells no size: the rows of a list shown without asking.
constexpr std::size_t kTallestUnasked = 24;

bool TerminalConsole::AnsweredYes() {
  for (;;) {
    TerminalKeyboard::Wait wait = keyboard_.WaitForKeyOrChange();
    if (wait == TerminalKeyboard::Wait::kEnded) return false;
    if (wait == TerminalKeyboard::Wait::kChanged) {
      // The question stands on its own row; nothing of the line to draw.
      terminal_guard::TakeContinue();
      screen_.TakeResize();
      continue;
    }
    int key = keyboard_.PollKey();
    if (key == 'y' || key == 'Y' || key == ' ') return true;
    if (key == 'n' || key == 'N' || key == keys::kEscape || key == keys::kBackspace || key == 127) {
      return false;
    }
    screen_.Send("\a");
  }
}

void TerminalConsole::Complete(LineEditor& editor, bool again, const LineGeometry& geometry,
                               Text& shown, std::size_t& shown_cursor, std::string& out) {
  const LineEditor::Answer& answer = editor.answer();
  std::string typed;
  for (std::size_t i = 0; i < editor.cursor(); ++i) typed += answer.bytes[i];
  CompletionStep step = CompleteLine(typed, line_completion()(typed), again);
  for (const auto& [key, bytes] : step.keys) {
    if (editor.Press(key, bytes) == LineEditor::Outcome::kRefused) {
      step.bell = true;
      break;
    }
  }
  if (step.bell) out += '\a';
  if (step.listed.empty()) return;
  // The choices below the line, in columns, then the prompt and the line
  // drawn again under them, as a shell does; more than a screenful of them
  // only when the user says so.
  winsize size{};
  bool sized = ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  std::vector<Text> rows = CompletionRows(step.listed, sized ? size.ws_col : geometry.width);
  AppendLineChange(out, shown, shown_cursor, shown, shown.size(), geometry);
  out += "\r\n";
  if (rows.size() + 1 >= (sized ? size.ws_row : kTallestUnasked)) {
    std::string question =
        "Display all " + std::to_string(step.listed.size()) + " possibilities? (y or n)";
    out += question;
    screen_.Send(out);
    out = "\r\n";
    if (!AnsweredYes()) rows.clear();
  }
  for (const Text& row : rows) {
    for (char c : row) AppendGlyph(out, static_cast<unsigned char>(c), environment_.utf8);
    out += "\r\n";
  }
  LineGeometry from_start = geometry;
  from_start.start_column = 1;
  const Text& printed = open_line();
  // A plain terminal tells no column: its prompt is the whole line printed.
  std::size_t prompt =
      geometry.moves ? std::min(printed.size(), static_cast<std::size_t>(geometry.prompt_length))
                     : printed.size();
  if (!output_terminal_) prompt = 0;  // the prompt went elsewhere
  AppendLineChange(out, Text(), 0, printed.substr(printed.size() - prompt), prompt, from_start);
  shown.clear();
  shown_cursor = 0;
  screen_.ForgetPosition();
}

Text TerminalConsole::ReadKeyboardLine(std::size_t limit) {
  output_.Flush();
  // A line read starts a dialogue: the page is given out, and kept no longer.
  screen_.EndPage();
  if (!input_terminal_) return ReadPipedLine();
  ExpectKeys();

  // The keys, typed ahead or not, are edited in the keyboard's mode and
  // echoed here, so that no key's sequence ever enters the line.
  bool screen = screen_.Open();
  LineGeometry geometry = EchoGeometry();
  LineEditor editor(limit, history_, geometry.moves);
  Text shown;
  std::size_t shown_cursor = 0;
  // A cleared screen cuts its rows at a narrow terminal's last column, and
  // with them a prompt: the line being typed would have no place. The
  // prompt is written again, wrapping as the terminal wraps it, and the line
  // follows it as on any other row.
  if (screen && geometry.moves && geometry.start_column > geometry.width) {
    RedrawLine(editor.text(), editor.cursor(), geometry, shown_cursor, false);
  }
  std::string out;
  bool entered = false;
  bool after_tab = false;
  // A burst of refused keys (a paste, a key held down) rings once: the bell
  // rings again only for a key typed after the burst has been taken.
  bool refusing = false;
  for (;;) {
    if (refusing && !keyboard_.KeyWaiting()) refusing = false;
    TerminalKeyboard::Wait wait = keyboard_.WaitForKeyOrChange();
    if (wait == TerminalKeyboard::Wait::kEnded) break;
    if (wait == TerminalKeyboard::Wait::kChanged) {
      // After a stop the shell has written its lines, and after a resize
      // the rows are laid out anew: the prompt and the text typed so far
      // are drawn again, so that what is on the screen is what is used.
      bool continued = terminal_guard::TakeContinue();
      bool resized = screen_.TakeResize();
      // A plain terminal cannot draw over the line: it is written again
      // only after a stop, below what the shell wrote.
      if (screen && (geometry.moves || continued)) {
        RedrawLine(editor.text(), editor.cursor(), geometry, shown_cursor, resized && !continued);
        shown = editor.text();
        shown_cursor = geometry.moves ? editor.cursor() : shown.size();
      }
      continue;
    }
    int key = keyboard_.PollKey();
    out.clear();
    if (key == kTabKey && line_completion()) {
      Complete(editor, after_tab, geometry, shown, shown_cursor, out);
      after_tab = true;
      AppendLineChange(out, shown, shown_cursor, editor.text(), editor.cursor(), geometry);
      shown = editor.text();
      shown_cursor = editor.cursor();
      if (screen) screen_.Send(out);
      continue;
    }
    after_tab = false;
    LineEditor::Outcome outcome = editor.Press(key, keyboard_.last_key_bytes());
    entered = outcome == LineEditor::Outcome::kDone;
    if (entered || outcome == LineEditor::Outcome::kEnded) break;
    if (outcome == LineEditor::Outcome::kRefused && !refusing) out += '\a';
    refusing = outcome == LineEditor::Outcome::kRefused;
    AppendLineChange(out, shown, shown_cursor, editor.text(), editor.cursor(), geometry);
    shown = editor.text();
    shown_cursor = editor.cursor();
    if (screen) screen_.Send(out);
  }
  // A line the input's end cut short is not acted on.
  LineEditor::Answer answer = entered ? editor.answer() : LineEditor::Answer{};
  const Text& line = answer.text;
  line_bytes_ = answer.HostBytes();
  if (!line.empty() && (history_.empty() || history_.back() != answer)) history_.push_back(answer);
  if (screen) {
    out.clear();
    AppendLineChange(out, shown, shown_cursor, line, line.size(), geometry);
    out += "\r\n";
    screen_.Send(out);
    screen_.cursor().AfterLineEcho(line.size());
  }
  if (!output_terminal_) output_.Write("\r\n");
  output_.LineEnded();
  return line;
}

void TerminalConsole::ShowProgress(int percent) {
  // Whoever gives the answers, a person watching the terminal sees the figure.
  if (!output_terminal_ || !screen_.Open()) return;
  std::optional<std::string> note = progress_.Update(percent, SteadyMs(), !screen_.plain());
  if (!note) return;
  output_.Flush();
  if (screen_.plain()) {
    // No move back: a carriage return, and the line's text again before
    // the figure.
    std::string line = "\r";
    for (char c : output_.open_line()) {
      AppendGlyph(line, static_cast<unsigned char>(c), environment_.utf8);
    }
    note = line + *note;
  }
  screen_.Send(*note);
}

void TerminalConsole::ReportError(std::string_view message) {
  // A diagnostic may quote what the program was given: no control byte of it
  // reaches a terminal.
  // Each line says which program speaks, as Unix tools do.
  std::string line = program_invocation_short_name;
  line += ": ";
  for (char c : message) {
    auto byte = static_cast<unsigned char>(c);
    line += byte < 32 || byte == 127 ? '?' : c;
  }
  line += '\n';
  WriteAll(STDERR_FILENO, line);
  if (screen_.is_open() && isatty(STDERR_FILENO) == 1) screen_.ForgetPosition();
}

}  // namespace

std::unique_ptr<Console> NewTerminalConsole() { return std::make_unique<TerminalConsole>(); }

}  // namespace morvenix
