// SPDX-License-Identifier: MIT
// What a program run has: its console, clock, tone output, files, word
// scanner and command line, and the way it ends.
#ifndef MORVENIX_SERVICES_PROGRAM_H_
#define MORVENIX_SERVICES_PROGRAM_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "services/clock.h"
#include "services/console.h"
#include "services/file_names.h"
#include "services/files.h"
#include "services/text.h"
#include "services/tone.h"
#include "services/words.h"

namespace morvenix {

// One run of a program. The services it refers to outlive it; on the host
// they are made by RunOnHost (services/process.h), in tests by the test.
struct Context {
  Context(Console& console_in, Clock& clock_in, ToneOutput& tone_in, FileSystem& files_in,
          Text command_line_in = Text())
      : console(console_in),
        clock(clock_in),
        tone(tone_in),
        files(files_in),
        command_line(std::move(command_line_in)) {}

  // The command tail without its leading blanks and tabs; case, inner and
  // trailing blanks stay.
  Text CommandTail() const;
  // The file name that characters [pos, pos + count) of the command line
  // spell, with the bytes they were given in.
  FileName CommandLineName(std::size_t pos, std::size_t count) const;

  Console& console;
  Clock& clock;
  ToneOutput& tone;
  FileSystem& files;
  WordScanner words;
  // Everything after the program's name, the arguments joined with single
  // blanks and decoded into code page 437.
  Text command_line;
  // The same arguments' own bytes, joined with single blanks, before
  // decoding; empty where they are not known (the characters of
  // command_line in UTF-8 then stand for them).
  std::string command_line_bytes;
};

// The command line of a process: its arguments after the program name, joined
// with single blanks and decoded from UTF-8 into code page 437. Taken whole.
Text CommandLineFromArguments(int argc, const char* const* argv);
// Those arguments' own bytes, joined with single blanks.
std::string CommandLineBytes(int argc, const char* const* argv);

// Ends a process for Console::EndProgram with the status given: puts back
// what the host made for the run and exits, never returning.
using ProcessEnd = void (*)(int status);

// Runs a program to its end and gives its exit status: the status passed to
// EndProgram, or 0 when the program returns without it. With `end`, an
// EndProgram calls it instead, which ends the process where the program
// stands: its stack, which by then holds only memory, is not unwound.
int RunProgram(const std::function<void()>& program, ProcessEnd end = nullptr);

// Ends the run of the innermost RunProgram with `status`: through its
// ProcessEnd where it has one, else by throwing ProgramEnd (console.h) to it.
[[noreturn]] void EndRun(int status);

// The services a host makes for one run of a program (services/process.h).
// They are undone in the reverse order when it goes, however the run ends:
// the files, the tone output (its tail played out), the clock, and last the
// console, which puts the screen back as it was found.
struct HostRun {
  std::unique_ptr<Console> console;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<ToneOutput> tone;
  std::unique_ptr<FileSystem> files;

  // Runs `program` on these services with `command_line` (in code page 437)
  // and its own bytes (`command_line_bytes`, see Context) and gives its exit
  // status, as RunProgram does, with `end` as its ProcessEnd. Every member
  // must be set.
  int Run(void (*program)(Context&), Text command_line, std::string command_line_bytes,
          ProcessEnd end = nullptr);
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_PROGRAM_H_
