// SPDX-License-Identifier: MIT
// End-to-end harness for a terminal that reflows: a program in a detached
// tmux server of the test's own (its socket in a temporary directory of its
// own), whose window a test resizes. tmux joins and splits its lines again
// when the window's width changes, as desktop terminals do, which the
// libvterm of PtyTerminal cannot; the rows are read back with capture-pane.
//
//   if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
//   TmuxSession tmux(24, 80, PEX_BINARY, dir.path());
//   ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Screen().find("/T]: ") != npos; }));
//   tmux.Type("name");
//   tmux.Resize(12, 40);           // returns once the program has the size
//   std::vector<std::string> rows = tmux.Rows();
//
// The server, the program and everything the server started are ended, and
// waited for, when the object goes away, on every way out of the test.
#ifndef MORVENIX_TESTS_HARNESS_TMUX_SESSION_H_
#define MORVENIX_TESTS_HARNESS_TMUX_SESSION_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace morvenix::tests {

class TmuxSession {
 public:
  // Whether tmux is installed (on PATH).
  static bool Available();

  // Starts `binary` in a window of `rows` x `columns` in `directory`, in a
  // UTF-8 locale, under tmux's own TERM; throws std::runtime_error when the
  // server cannot be started.
  TmuxSession(int rows, int columns, const std::string& binary, const std::string& directory);
  // Ends the server and the program, and waits until they are gone.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Text as typed, each character a key.
  void Type(std::string_view text);
  // Keys by tmux's names ("Enter", "BSpace", "Left").
  void Press(const std::string& key);
  // The window becomes `rows` x `columns`; returns once the program's
  // terminal has the new size, so that it has been told (SIGWINCH) before
  // any key typed after.
  void Resize(int rows, int columns);

  // The rows in view, without their trailing blanks.
  std::vector<std::string> Rows() const;
  // The rows in view, one a line.
  std::string Screen() const;
  // The history and the rows in view, a line that the terminal wrapped
  // joined into one: the lines as the program wrote them.
  std::string Lines() const;
  // The program's exit status once it has ended; nothing while it runs.
  std::optional<int> ExitStatus() const;
  // `condition`, checked every few milliseconds until it holds or `timeout`
  // has passed; true when it held.
  static bool WaitUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  // One tmux command on the test's server; its standard output. Throws when
  // tmux fails.
  std::string Run(const std::vector<std::string>& arguments) const;
  // The terminal size that the program's terminal has now.
  std::optional<std::pair<int, int>> TerminalSize() const;

  TempDir dir_;
  std::string tmux_;
  std::string socket_;
  std::string status_file_;
  pid_t server_ = -1;
  pid_t shell_ = -1;
  std::string tty_;
};

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_HARNESS_TMUX_SESSION_H_
