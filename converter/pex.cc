// SPDX-License-Identifier: MIT
#include "converter/pex.h"

#include <algorithm>
#include <cstdint>

#include "converter/dialogue_conversion.h"
#include "converter/name_completion.h"
#include "converter/screens.h"
#include "library/bleep.h"
#include "library/constants.h"
#include "library/inpcap.h"
#include "library/notice.h"

namespace morvenix {
namespace {

constexpr std::string_view kAskInput = " File to Convert [or /T]: ";
constexpr std::string_view kAskOutput = " File to Save to: ";
constexpr std::string_view kTableCommand = "/T";
constexpr int kMiddleDot = 250;

// "08·05·91", the separators being code page 437's raised middle dot.
Text ReleaseDate() { return "08" + CharText(kMiddleDot) + "05" + CharText(kMiddleDot) + "91"; }

// A name read at a prompt, with the bytes it was typed in.
FileName ReadName(Console& console) {
  Text text = console.ReadLine();
  return FileName(text, console.LineHostBytes());
}

// The overwrite question's answer from keys that are no person's: a whole
// line, up to its LF (a CR before it dropped). Only a line that is exactly
// "O" or "o" overwrites; any other, and the end of the input (also after an
// "O" whose line never ended), means "T".
Text AnswerLine(Console& console) {
  Text line;
  bool other = false;  // a key that is no character, or a line too long to be "O"
  for (;;) {
    int key = console.PollKey();
    if (key == 0) {
      if (!console.WaitForKey()) return "T";
      continue;
    }
    if (key == LfCode) break;
    if (key < 0 || line.size() > 2) {
      other = true;
    } else {
      line += static_cast<char>(key);
    }
  }
  if (!line.empty() && line.back() == CrCode) line.pop_back();
  return !other && (line == "O" || line == "o") ? Text("O") : Text("T");
}

class Dialogue {
 public:
  explicit Dialogue(Context& context)
      : console_(context.console),
        files_(context.files),
        player_(context.tone),
        identity_{"PEX", "1.0d", ReleaseDate(), "1991"},
        rule_line_(Text(SpaceChar) + Repeat(78, 196)) {}

  [[noreturn]] void Run() {
    // The answers are typed keys, from the first one on.
    console_.ExpectKeys();
    // Tab at either prompt completes a file name, on a terminal.
    console_.SetLineCompletion(
        [&files = files_](const std::string& typed) { return CompleteFileName(files, typed); });
    ShowTitle(console_, identity_);
    for (;;) {
      console_.PrintText(kAskInput);
      FileName input = ReadName(console_);
      if (Upper(input.text) == kTableCommand) {
        console_.ClearScreen();
        ShowTable(console_, rule_line_);
        console_.ClearScreen();
        ShowTitle(console_, identity_);
        continue;
      }
      if (input.text.empty()) console_.EndProgram(0);
      FileName output(EmptyText);
      if (!AskOutput(input, output)) continue;
      Convert(input, output);
    }
  }

 private:
  // Asks for the output name until it may be written: false when the input
  // has gone missing (after its message), and the program ends at an empty
  // name.
  bool AskOutput(const FileName& input, FileName& output) {
    for (;;) {
      console_.PrintText(kAskOutput);
      output = ReadName(console_);
      if (output.text.empty()) console_.EndProgram(0);
      if (files_.FileExists(input) == False) {
        console_.PrintLine(EmptyText);
        console_.PrintText(" > Input File (");
        console_.PrintText(input.text);
        console_.PrintLine(") cannot be found.  Try again.");
        console_.PrintLine(EmptyText);
        return false;
      }
      if (files_.FileExists(output) == False) return true;
      console_.PrintLine(EmptyText);
      console_.PrintText(" > Output File (");
      console_.PrintText(output.text);
      console_.PrintText(") already exists. (O)verwrite, (T)ry again? : ");
      Text answer;
      if (console_.KeyboardIsTerminal()) {
        InpCap(console_, "OT", answer, "T");
      } else {
        answer = AnswerLine(console_);
      }
      console_.PrintLine(answer);
      if (answer == "O") return true;
      console_.PrintLine(EmptyText);
    }
  }

  void Convert(const FileName& input, const FileName& output) {
    console_.PrintLine(EmptyText);
    console_.PrintText(" > Working");
    // The output may be standard output itself: what the dialogue wrote comes
    // first.
    console_.FlushOutput();
    console_.StartProgress();
    auto progress = [this](std::uint64_t read, std::uint64_t size) {
      if (size > 0) console_.ShowProgress(static_cast<int>(std::min(read, size) * 100 / size));
    };
    ConversionResult result =
        ConvertFile(files_, input, output, {}, DialogueConverter::BestTarget(), progress);
    if (!result.ok()) {
      // The " > Working" line stays; the message goes below it, in the form of
      // the missing-input message, and the next prompt follows.
      bool input_failed = result.failure == ConversionResult::Failure::kInput;
      console_.PrintLine(EmptyText);
      console_.PrintText(input_failed ? " > Input File (" : " > Output File (");
      console_.PrintText(input_failed ? input.text : output.text);
      console_.PrintText(input_failed ? ") cannot be read: " : ") cannot be written: ");
      console_.PrintText(result.status.words());
      console_.PrintLine(".  Try again.");
      console_.PrintLine(EmptyText);
      return;
    }
    console_.LocateColumn(One);
    Bleep(player_);
  }

  Console& console_;
  FileSystem& files_;
  TunePlayer player_;
  const ProgramIdentity identity_;
  const Text rule_line_;
};

}  // namespace

void Pex(Context& context) { Dialogue(context).Run(); }

}  // namespace morvenix
