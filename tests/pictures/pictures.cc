// SPDX-License-Identifier: MIT
#include "tests/pictures/pictures.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "tests/support/frozen_clock.h"

namespace morvenix::tests {
namespace {

constexpr std::string_view kChartPrompt =
    "Press any key to end, or Shift-PrtSc to create a print out.";
constexpr std::string_view kHelpPrompt = " Press <SpaceBar>, <ESC> to quit ";

// The commands of the placed-line scene, as a user types them at a shell
// prompt on row kPlacedStartRow of an empty screen.
constexpr int kPlacedStartRow = 11;
constexpr const char* kPlacedCommands[] = {
    "vor 14 5 C Backup done mm-dd-yy",
    "vor 30 7 C Ddddddddd, Mmmmmmmmm dd, yyyy hh:mm",
    "vor 0 0 0 Backup done mm-dd-yy",
};

std::string Directory(const std::string& file) { return file.substr(0, file.rfind('/')); }

// Every scene runs its program with the clock stopped at kPictureInstant and
// the built programs first on the path, so that the screen is the same on
// every machine.
StartOptions AtTheInstant(const FrozenClock& clock, std::vector<std::string> arguments) {
  StartOptions options;
  options.arguments = std::move(arguments);
  options.environment = clock.environment();
  options.environment.push_back("PATH=" + Directory(VOR_BINARY) + ":" + Directory(COLORS_BINARY) +
                                ":/usr/bin:/bin");
  return options;
}

void Require(bool condition, const PtyTerminal& term, const std::string& what) {
  if (!condition) throw std::runtime_error(what + "; the screen:\n" + term.ScreenText());
}

// The screen once it has stopped changing: a program that has drawn what the
// scene waits for may still be writing the last bytes of it.
ScreenPicture Settled(const PtyTerminal& term) {
  std::string last = ScreenSvg(TakePicture(term), "");
  for (int tries = 0; tries < 50; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ScreenPicture picture = TakePicture(term);
    std::string now = ScreenSvg(picture, "");
    if (now == last) return picture;
    last = now;
  }
  Require(false, term, "the screen does not settle");
  return {};
}

void EndsWell(PtyTerminal& term, const std::string& program) {
  Require(term.WaitForExit(), term, program + " did not end");
  Require(term.ExitStatus() == 0, term,
          program + " ended with status " + std::to_string(term.ExitStatus()));
}

// The colour chart waiting for its key.
ScreenPicture ColoursChart() {
  FrozenClock clock(kPictureInstant);
  PtyTerminal term;
  term.Start(COLORS_BINARY, AtTheInstant(clock, {}));
  Require(term.WaitForText(23, kChartPrompt), term, "colors shows no prompt");
  ScreenPicture picture = Settled(term);
  term.Press(Key::kEnter);
  EndsWell(term, "colors");
  return picture;
}

// The second help page, with its table of codes, waiting at its prompt.
ScreenPicture HelpPage() {
  FrozenClock clock(kPictureInstant);
  PtyTerminal term;
  term.Start(VOR_BINARY, AtTheInstant(clock, {}));
  Require(term.WaitForText(25, kHelpPrompt), term, "vor shows no help page");
  term.Type(" ");
  Require(term.WaitUntil([&] {
    return term.RowText(3).find("┌") != std::string::npos &&
           term.RowText(25).starts_with(kHelpPrompt);
  }),
          term, "vor shows no second help page");
  ScreenPicture picture = Settled(term);
  term.Press(Key::kEscape);
  EndsWell(term, "vor");
  return picture;
}

// A shell session of placed lines: each command is shown after a "$ " as if
// typed, then run.
ScreenPicture PlacedLines() {
  std::string script;
  for (const char* command : kPlacedCommands) {
    script += "printf '%s\\n' '$ " + std::string(command) + "'; " + command + "; ";
  }
  FrozenClock clock(kPictureInstant);
  PtyTerminal term;
  term.PlaceCursor(kPlacedStartRow, 1);
  term.Start("/bin/sh", AtTheInstant(clock, {"-c", script}));
  EndsWell(term, "the shell");
  return Settled(term);
}

}  // namespace

const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> scenes = {
      {"colors-chart", "colors: the colour chart on an 80 x 25 terminal, waiting for a key",
       ColoursChart},
      {"vor-help", "vor with no arguments: the second help page, after the space bar", HelpPage},
      {"vor-placed",
       "Three vor commands at 14:07:09 on 5 March 1992: two placed lines and one printed",
       PlacedLines},
  };
  return scenes;
}

void WritePictures(const std::string& directory) {
  for (const Scene& scene : Scenes()) {
    std::string svg = ScreenSvg(scene.play(), scene.title);
    std::string path = directory + "/" + scene.name + ".svg";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << svg;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace morvenix::tests
