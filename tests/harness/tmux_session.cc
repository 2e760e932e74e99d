// SPDX-License-Identifier: MIT
#include "tests/harness/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/subprocess.h"

namespace morvenix::tests {
namespace {

using namespace std::chrono_literals;

// The server's settings: no status line, so that the window's rows are all
// the program's, and the pane kept after the program ends, so that its last
// screen can be read.
constexpr char kSettings[] = "set-option -g status off\nset-option -g remain-on-exit on\n";

// The path of `name` on PATH; empty when it is not there.
std::string OnPath(const std::string& name) {
  const char* path = getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Whether process `pid` has ended (a zombie that nobody reaps counts).
bool Gone(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z';
}

// Waits for `pid` to end, killing it if it will not.
void EndProcess(pid_t pid) {
  if (!TmuxSession::WaitUntil([pid] { return Gone(pid); }, 5s)) {
    kill(pid, SIGKILL);
    TmuxSession::WaitUntil([pid] { return Gone(pid); }, 5s);
  }
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

bool TmuxSession::Available() { return !OnPath("tmux").empty(); }

TmuxSession::TmuxSession(int rows, int columns, const std::string& binary,
                         const std::string& directory)
    : tmux_(OnPath("tmux")), socket_(dir_.File("socket")), status_file_(dir_.File("status")) {
  if (tmux_.empty()) throw std::runtime_error("no tmux on PATH");
  dir_.Write("tmux.conf", kSettings);
  Run({"-f", dir_.File("tmux.conf"), "new-session", "-d", "-x", std::to_string(columns), "-y",
       std::to_string(rows), "-c", directory, "-e", "LANG=C.UTF-8", "-e", "LC_ALL=C.UTF-8",
       // A shell waits for the program and keeps its status: tmux may not
       // take the status of a pane's process in time.
       "/bin/sh", "-c", "\"$0\"; echo $? >\"$1\"", binary, status_file_});
  std::vector<std::string> facts =
      SplitLines(Run({"display-message", "-p", "#{pid}\n#{pane_pid}\n#{pane_tty}"}));
  if (facts.size() != 3) throw std::runtime_error("tmux did not tell its server and pane");
  server_ = static_cast<pid_t>(std::stol(facts[0]));
  shell_ = static_cast<pid_t>(std::stol(facts[1]));
  tty_ = facts[2];
}

TmuxSession::~TmuxSession() {
  try {
    Run({"kill-server"});
  } catch (const std::exception&) {
    // A server that no longer answers is killed below.
  }
  EndProcess(server_);
  // The shell and the program lose their terminal with the server; they
  // may outlive it by a moment.
  EndProcess(shell_);
}

std::string TmuxSession::Run(const std::vector<std::string>& arguments) const {
  RunOptions options;
  options.arguments = {"-u", "-S", socket_};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  // The test's own server only, whatever tmux the test runs in.
  options.environment = {"TMUX=", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  RunResult result = RunBinary(tmux_, options);
  if (result.status != 0 || result.timed_out) {
    std::string command;
    for (const std::string& argument : arguments) command += " " + argument;
    throw std::runtime_error("tmux" + command + " failed: " + result.errors);
  }
  return result.output;
}

void TmuxSession::Type(std::string_view text) { Run({"send-keys", "-l", std::string(text)}); }

void TmuxSession::Press(const std::string& key) { Run({"send-keys", key}); }

void TmuxSession::Resize(int rows, int columns) {
  Run({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  // tmux sets the terminal's size a moment later; the kernel then signals
  // the program at once.
  std::pair<int, int> wanted{rows, columns};
  if (!WaitUntil([&] { return TerminalSize() == wanted; })) {
    throw std::runtime_error("the pane's terminal did not take the new size");
  }
}

std::optional<std::pair<int, int>> TmuxSession::TerminalSize() const {
  int fd = open(tty_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  winsize size{};
  int got = ioctl(fd, TIOCGWINSZ, &size);
  close(fd);
  if (got != 0) return std::nullopt;
  return std::pair<int, int>{size.ws_row, size.ws_col};
}

std::vector<std::string> TmuxSession::Rows() const { return SplitLines(Screen()); }

std::string TmuxSession::Screen() const { return Run({"capture-pane", "-p"}); }

std::string TmuxSession::Lines() const { return Run({"capture-pane", "-p", "-J", "-S", "-"}); }

std::optional<int> TmuxSession::ExitStatus() const {
  std::ifstream file(status_file_);
  std::string status;
  // Complete once its line has ended.
  if (!std::getline(file, status) || file.eof() || status.empty() ||
      status.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoi(status);
}

bool TmuxSession::WaitUntil(const std::function<bool()>& condition,
                            std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace morvenix::tests
