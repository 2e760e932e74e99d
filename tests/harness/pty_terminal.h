// SPDX-License-Identifier: MIT
// End-to-end harness: runs a real binary on a pseudo-terminal whose screen is
// a real terminal emulator (libvterm), so that a test can type keys, send
// signals and then read back every cell, the cursor, the tty mode and the
// exit status, as a user at an 80 x 25 terminal would see them.
//
// Usage:
//
//   PtyTerminal term;                               // 25 rows x 80 columns
//   term.Fill(10, 1, "left by the shell", 0x1E);    // optional set-up
//   term.PlaceCursor(12, 1);
//   term.Start(VOR_BINARY, {.arguments = {"14", "5", "C", "hello"}});
//   ASSERT_TRUE(term.WaitForExit()) << term.ScreenText();
//   EXPECT_EQ(term.ExitStatus(), 0);
//   EXPECT_EQ(term.RowText(5).substr(37, 5), "hello");
//   EXPECT_EQ(term.At(5, 38).Attribute(), 14);
//
//   PtyTerminal chart;                              // one program per terminal
//   chart.Start(COLORS_BINARY, {.output_file = dir.File("out")});
//   ASSERT_TRUE(chart.WaitForText(6, "Black"));
//   chart.Press(Key::kF1);                          // or Type("y\r"), Signal(SIGINT)
//   ASSERT_TRUE(chart.WaitForExit());
//   EXPECT_TRUE(SameMode(chart.ModeBefore(), chart.ModeAfter()));
//   EXPECT_EQ(chart.UnreadInput(), "");             // nothing left for the shell
//   EXPECT_EQ(chart.Output(), "...");               // the redirected output
//
// The program runs in the foreground process group of a session that holds
// the pty as its controlling terminal, as under a shell with job control,
// with the pty as standard input, output and error unless files are named for
// them. It gets TERM=xterm-256color, LANG=LC_ALL=C.UTF-8 and PATH (and the
// sanitizers' options and TZ when set) unless the options say otherwise. The
// emulator answers the cursor position query as a terminal does. Every wait
// is for a condition with a time limit; the screen is read under a lock while
// a background thread keeps feeding the emulator. A test can put a slow link
// between the two (DelayLink, DelayCursorReports), split a key's bytes as
// such a link does (TypeSplit) and change the window's size (Resize). Rows
// and columns count from 1.
#ifndef MORVENIX_TESTS_HARNESS_PTY_TERMINAL_H_
#define MORVENIX_TESTS_HARNESS_PTY_TERMINAL_H_

#include <sys/types.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace morvenix::tests {

// Keys as xterm sends them.
enum class Key {
  kEnter,
  kEscape,
  kBackspace,
  kTab,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// The bytes of `key`.
std::string KeyBytes(Key key);

struct StartOptions {
  std::vector<std::string> arguments = {};  // after the program name
  // "NAME=value" sets or replaces a variable; "NAME" alone removes it.
  std::vector<std::string> environment = {};
  std::string directory = {};    // working directory; empty for the current one
  std::string output_file = {};  // standard output to this file (created, emptied)
  std::string input_file = {};   // standard input from this file, not the pty
  std::string errors_file = {};  // standard error to this file, not the pty
  // Typed before the program starts, while the terminal is still in the
  // shell's line mode: echoed, with Enter arriving as LF.
  std::string typed_ahead = {};
  // The program runs in a session of its own, as under `setsid -w`: the pty
  // is its standard input, output and error but not its controlling terminal.
  bool own_session = false;
  // The program's process group is left out of the terminal's foreground, as
  // with "prog &": reading the terminal stops it (SIGTTIN).
  bool background = false;
  // False for a terminal that never answers the cursor position query (as
  // NeverAnswerCursorQuery).
  bool answer_queries = true;
};

// One cell as the emulator shows it.
struct ScreenCell {
  char32_t character = U' ';  // Unicode; an empty cell is a blank
  int foreground = 7;         // PC colour 0 to 15; -1 for no PC colour
  int background = 0;         // PC colour 0 to 7 (8 to 15 if bright); -1 for none
  bool blink = false;
  // In the terminal's own default colours (SGR 39 and 49), which a light
  // theme shows otherwise than light grey on black.
  bool default_colours = true;
  // background * 16 + foreground, + 128 when blinking; -1 when a colour is no
  // PC colour.
  int Attribute() const;
  std::string Utf8() const;
};

// Whether two tty modes agree in every flag and control character.
bool SameMode(const termios& a, const termios& b);
// The mode's flags, for failure messages.
std::string DescribeMode(const termios& mode);

class PtyTerminal {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

  explicit PtyTerminal(int rows = 25, int columns = 80);
  // Kills a program still running.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // --- Before the program starts: what the screen already shows ---

  // Bytes into the emulator as if an earlier program had written them.
  void Feed(std::string_view bytes);
  void PlaceCursor(int row, int column);
  // UTF-8 text from row, column in a PC attribute.
  void Fill(int row, int column, std::string_view utf8, int attribute);

  // Starts `binary` on the terminal; throws std::runtime_error when it cannot.
  void Start(const std::string& binary, const StartOptions& options = {});

  // --- Input ---

  // Bytes as typed, in one write (a key's sequence arrives whole).
  void Type(std::string_view bytes);
  // One byte at a time, `gap` apart.
  void TypeSlowly(std::string_view bytes, std::chrono::milliseconds gap);
  // As a slow link splits them: `first` bytes, then after `gap` the rest.
  void TypeSplit(std::string_view bytes, std::size_t first, std::chrono::milliseconds gap);
  // The window changes size, as when a user drags it: the emulator takes the
  // new size and the program's process group gets SIGWINCH from the kernel.
  void Resize(int rows, int columns);
  void Press(Key key) { Type(KeyBytes(key)); }
  void Signal(int signal_number);
  // As the shell's `fg`: the program's process group becomes the terminal's
  // foreground and is continued.
  void Foreground();

  // --- Waits: true when the condition came before the time limit ---

  // `condition` is checked whenever the screen changes or the program ends,
  // and every few milliseconds besides.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = kDefaultTimeout);
  // Until row `row` holds `utf8`; false too once the program has ended without it.
  bool WaitForText(int row, std::string_view utf8,
                   std::chrono::milliseconds timeout = kDefaultTimeout);
  // Until some row holds `utf8` (same rule).
  bool WaitForScreenText(std::string_view utf8,
                         std::chrono::milliseconds timeout = kDefaultTimeout);
  bool WaitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);

  // --- The screen ---

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // The row's characters as UTF-8, every column, trailing blanks kept.
  std::string RowText(int row) const;
  // Every row, one per line, for failure messages.
  std::string ScreenText() const;
  ScreenCell At(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const;
  // Whether text written now would come out in the normal colour, unblinking.
  bool NormalPen() const;
  bool AlternateScreenUsed() const;
  int Bells() const;

  // --- The process ---

  pid_t pid() const { return pid_; }
  bool Exited() const;
  // Whether the program is stopped (SIGTSTP, SIGSTOP).
  bool Stopped() const;
  // The exit status, or 128 + the signal that ended the program; -1 while it runs.
  int ExitStatus() const;
  // CPU time the program has used so far, in seconds.
  double CpuSeconds() const;
  // The tty mode when the program started, now, and when it ended.
  termios ModeBefore() const { return mode_before_; }
  termios ModeNow() const;
  termios ModeAfter() const;
  // After the end: the bytes typed that nobody read, which a shell would get.
  std::string UnreadInput();
  // What reached the file named as standard output (or standard error).
  std::string Output() const;
  std::string Errors() const;

  // --- The terminal's answers and the program's bytes ---

  // The cursor position reports go back `delay` after the query, as behind a
  // slow remote link; with `never`, no answer goes back at all. Set before
  // Start.
  void DelayCursorReports(std::chrono::milliseconds delay) { report_delay_ = delay; }
  void NeverAnswerCursorQuery() { never_answer_ = true; }
  // A slow link between the terminal and the program: every byte typed, every
  // byte the program sends and every answer takes `delay` on its way. Set
  // before Start.
  void DelayLink(std::chrono::milliseconds delay) { link_delay_ = delay; }
  // Every byte the program has sent to the terminal so far, raw.
  std::string SentBytes() const;
  // Whether answers are still held back.
  bool AnswersHeld() const;

 private:
  struct Emulator;

  void Pump();
  void Process(std::string_view bytes);
  // The program's bytes into the emulator, and its answers back.
  void Show(std::string_view bytes);
  void Reap();
  // Sends the held bytes that are due, each way; the milliseconds until the
  // next ones are, or -1 for none.
  int SendHeld();

  int rows_;
  int columns_;
  std::unique_ptr<Emulator> emulator_;
  mutable std::recursive_mutex mutex_;
  std::condition_variable_any changed_;
  int master_ = -1;
  int slave_ = -1;
  int wake_[2] = {-1, -1};
  int kick_[2] = {-1, -1};  // typed bytes are held: the pump looks again
  int pidfd_ = -1;
  int report_ = -1;  // the session leader tells the program's pid and status
  pid_t session_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  termios mode_before_{};
  termios mode_after_{};
  std::string output_file_;
  std::string errors_file_;
  std::thread pump_;
  std::chrono::milliseconds report_delay_{0};
  std::chrono::milliseconds link_delay_{0};
  bool never_answer_ = false;
  std::string sent_;
  // Answers still held back, each with the time it goes out.
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> held_answers_;
  // Behind a slow link: typed bytes, and the program's bytes, on their way.
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> held_typed_;
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> held_output_;
};

// A row as the terminal shows it: `utf8` padded with blanks to 80 columns, one
// column per character.
inline std::string PaddedRow(std::string_view utf8) {
  std::string row(utf8);
  int columns = 0;
  for (char byte : row) columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  row.append(static_cast<std::size_t>(std::max(0, 80 - columns)), ' ');
  return row;
}

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_HARNESS_PTY_TERMINAL_H_
