// SPDX-License-Identifier: MIT
#include "services/program.h"

#include <algorithm>
#include <utility>

#include "services/cp437.h"

namespace morvenix {

// Joins a process's arguments into a command line, cuts the tail and file names out of it, and
// runs a program to its exit status. HostRun::Run builds the Context and hands the call to
// RunProgram, which sets g_process_end for that run. EndRun reads the same variable and calls the
// ending it finds, or throws to RunProgram's catch.
Text Context::CommandTail() const {
  std::size_t start = command_line.find_first_not_of(" \t");
  return start == Text::npos ? Text() : command_line.substr(start);
}

FileName Context::CommandLineName(std::size_t pos, std::size_t count) const {
  Text text = command_line.substr(std::min(pos, command_line.size()), count);
  if (command_line_bytes.empty()) return FileName(text);
  std::string before = HostPrefix(command_line_bytes, pos);
  // Both prefixes start at the first byte, so dropping the length of `before` leaves the bytes of
  // the span alone.
  std::string through = HostPrefix(command_line_bytes, pos + text.size());
  return FileName(text, through.substr(before.size()));
}

std::string CommandLineBytes(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return joined;
}

Text CommandLineFromArguments(int argc, const char* const* argv) {
  return Utf8ToCp437(CommandLineBytes(argc, argv));
}

namespace {

ProcessEnd g_process_end = nullptr;

// The ending of the RunProgram around this one, back in place however the
// inner one ends.
class EndInPlace {
 public:
  // outer_ takes the old ending before the body overwrites it, so a nested run with a null ending
  // hides the outer one only until it ends.
  explicit EndInPlace(ProcessEnd end) : outer_(g_process_end) { g_process_end = end; }
  ~EndInPlace() { g_process_end = outer_; }
  EndInPlace(const EndInPlace&) = delete;
  EndInPlace& operator=(const EndInPlace&) = delete;

 private:
  ProcessEnd outer_;
};

}  // namespace

int RunProgram(const std::function<void()>& program, ProcessEnd end) {
  EndInPlace in_place(end);
  try {
    program();
  } catch (const ProgramEnd& ended) {
    return ended.status;
  }
  return 0;
}

int HostRun::Run(void (*program)(Context&), Text command_line, std::string command_line_bytes,
                 ProcessEnd end) {
  Context context(*console, *clock, *tone, *files, std::move(command_line));
  context.command_line_bytes = std::move(command_line_bytes);
  return RunProgram([&] { program(context); }, end);
}

void EndRun(int status) {
  if (g_process_end != nullptr) g_process_end(status);
  // Reached when there is no ending, or when one returns.
  throw ProgramEnd{status};
}

}  // namespace morvenix
