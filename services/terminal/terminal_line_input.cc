// SPDX-License-Identifier: MIT
#include "services/terminal/terminal_line_input.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/keys.h"
#include "services/terminal/escapes.h"
#include "services/terminal/line_completion.h"
#include "services/terminal/terminal_guard.h"
#include "services/terminal/terminal_output.h"

namespace morvenix {
namespace {

// Tab, at the line input a request to complete the name being typed.
constexpr int kTabKey = 9;
// Where the terminal tells no size: the rows of a list shown without asking.
constexpr std::size_t kTallestUnasked = 24;

}  // namespace

TerminalLineInput::TerminalLineInput(const TerminalEnvironment& environment,
                                     TerminalKeyboard& keyboard, Screen& screen,
                                     StandardOutput& output, bool output_terminal)
    : environment_(environment),
      keyboard_(keyboard),
      screen_(screen),
      output_(output),
      output_terminal_(output_terminal) {}

LineGeometry TerminalLineInput::EchoGeometry() {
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

void TerminalLineInput::RedrawLine(const Text& text, std::size_t cursor, LineGeometry& geometry,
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
      // A stop typed while the terminal was asked takes effect once the
      // answer is in, and the shell then wrote its lines: the line is drawn
      // below them, from where the cursor is, as after any stop.
      if (!terminal_guard::TakeContinue()) {
        int up = RowsUpToLineStart(geometry.prompt_length + static_cast<int>(shown_cursor),
                                   geometry.width, width, column);
        if (up > 0) out += escapes::kCsi + std::to_string(up) + "A";
      }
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

bool TerminalLineInput::AnsweredYes() {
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

void TerminalLineInput::Complete(const Console::LineCompletion& completion, const Text& printed,
                                 LineEditor& editor, bool again, const LineGeometry& geometry,
                                 Text& shown, std::size_t& shown_cursor, std::string& out) {
  const LineEditor::Answer& answer = editor.answer();
  std::string typed;
  for (std::size_t i = 0; i < editor.cursor(); ++i) typed += answer.bytes[i];
  CompletionStep step = CompleteLine(typed, completion(typed), again);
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

LineEditor::Answer TerminalLineInput::Read(std::size_t limit,
                                           const Console::LineCompletion& completion,
                                           const Text& printed) {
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
    if (key == kTabKey && completion) {
      Complete(completion, printed, editor, after_tab, geometry, shown, shown_cursor, out);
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
  if (!line.empty() && (history_.empty() || history_.back() != answer)) history_.push_back(answer);
  if (screen) {
    out.clear();
    AppendLineChange(out, shown, shown_cursor, line, line.size(), geometry);
    out += "\r\n";
    screen_.Send(out);
    screen_.cursor().AfterLineEcho(line.size());
  }
  return answer;
}

}  // namespace morvenix
