#include "converter/pex.h"

#include "converter/convert_file.h"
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

class Converter {
 public:
  explicit Converter(Context& context)
      : console_(context.console),
        files_(context.files),
        player_(context.tone),
        identity_{"PEX", "1.0d", ReleaseDate(), "1991"},
        rule_line_(Text(SpaceChar) + Repeat(78, 196)) {}

  [[noreturn]] void Run() {
    ShowTitle(console_, identity_);
    for (;;) {
      console_.PrintText(kAskInput);
      Text input = console_.ReadLine();
      if (Upper(input) == kTableCommand) {
        console_.ClearScreen();
        ShowTable(console_, rule_line_);
        console_.ClearScreen();
        ShowTitle(console_, identity_);
        continue;
      }
      if (input.empty()) console_.EndProgram(0);
      Text output;
      if (!AskOutput(input, output)) continue;
      Convert(input, output);
    }
  }

 private:
  // Asks for the output name until it may be written: false when the input
  // has gone missing (after its message), and the program ends at an empty
  // name.
  bool AskOutput(const Text& input, Text& output) {
    for (;;) {
      console_.PrintText(kAskOutput);
      output = console_.ReadLine();
      if (output.empty()) console_.EndProgram(0);
      if (files_.FileExists(input) == False) {
        console_.PrintLine(EmptyText);
        console_.PrintText(" > Input File (");
        console_.PrintText(input);
        console_.PrintLine(") cannot be found.  Try again.");
        console_.PrintLine(EmptyText);
        return false;
      }
      if (files_.FileExists(output) == False) return true;
      console_.PrintLine(EmptyText);
      console_.PrintText(" > Output File (");
      console_.PrintText(output);
      console_.PrintText(") already exists. (O)verwrite, (T)ry again? : ");
      Text answer;
      InpCap(console_, "OT", answer, "T");
      console_.PrintLine(answer);
      if (answer == "O") return true;
      console_.PrintLine(EmptyText);
    }
  }

  void Convert(const Text& input, const Text& output) {
    console_.PrintLine(EmptyText);
    console_.PrintText(" > Working");
    ConversionResult result = ConvertFile(files_, input, output);
    if (!result.ok()) {
      // The " > Working" line stays; the message goes below it, in the form of
      // the missing-input message, and the next prompt follows.
      bool input_failed = result.failure == ConversionResult::Failure::kInput;
      console_.PrintLine(EmptyText);
      console_.PrintText(input_failed ? " > Input File (" : " > Output File (");
      console_.PrintText(input_failed ? input : output);
      console_.PrintText(input_failed ? ") cannot be read: " : ") cannot be written: ");
      console_.PrintText(result.reason);
      console_.PrintLine(".  Try again.");
      console_.PrintLine(EmptyText);
      return;
    }
    console_.Locate(console_.CursorRow(), One);
    Bleep(player_);
  }

  Console& console_;
  FileSystem& files_;
  TunePlayer player_;
  const ProgramIdentity identity_;
  const Text rule_line_;
};

}  // namespace

void Pex(Context& context) { Converter(context).Run(); }

}  // namespace morvenix
