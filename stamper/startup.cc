// SPDX-License-Identifier: MIT
#include "stamper/startup.h"

#include <array>

#include "library/constants.h"

namespace morvenix {
namespace {

// Sets the program's identity texts, sorts a command tail into a Command and answers /CLOCK. Vor
// calls SetIdentityTexts first and CheckProgramVersion after it, since the check compares the
// version text already stored in the Stamper with a copy rebuilt from complemented bytes. It then
// picks its case by CommandOf, and the cases that need the rest of the tail cut off the command
// word with TailFrom.
constexpr std::string_view kProgramName = "Morvenix";
constexpr std::string_view kProgramVersion = "1.03nc";
// Split into pieces because a hex escape takes in every hex digit after it: "\xFA27" would be read
// as one escape.
constexpr std::string_view kProgramDate =
    "02\xFA"
    "27\xFA"
    "92";
constexpr std::string_view kProgramYear = "1992";

// The version once more, each byte complemented, so that an edit of the
// version text inside the program file leaves this copy as it was.
using VersionBytes = std::array<unsigned char, kProgramVersion.size()>;
constexpr VersionBytes Complemented(std::string_view text) {
  VersionBytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The operator ~ works on an int, so the result is cut back to one byte: '1' is 0x31 and is
    // kept as 0xCE.
    bytes[i] = static_cast<unsigned char>(~static_cast<unsigned char>(text[i]));
  }
  return bytes;
}
// Must be changed together with kProgramVersion, which also sets its length; otherwise
// CheckProgramVersion would put the old text back.
constexpr VersionBytes kVersionReference = Complemented("1.03nc");

Text ReferenceVersion() {
  Text version;
  for (unsigned char byte : kVersionReference) {
    version += static_cast<char>(static_cast<unsigned char>(~byte));
  }
  return version;
}

bool StartsWith(std::string_view upper_tail, std::string_view word) {
  // substr stops at the end of a short tail, so "/R" simply compares unequal to "/RA".
  return upper_tail.substr(0, word.size()) == word;
}

}  // namespace

Text TailFrom(std::string_view text, Integer n) { return TrimLeft(TrimRight(MidOf(text, n))); }

Command CommandOf(std::string_view tail) {
  if (tail.empty()) return Command::kHelp;
  // Only the first six characters can make a command word.
  Text upper = Upper(LeftOf(tail, Six));
  if (StartsWith(upper, "/CLOCK")) return Command::kClock;
  if (StartsWith(upper, "/REN")) return Command::kRename;
  if (StartsWith(upper, "/FILE")) return Command::kFile;
  if (StartsWith(upper, "/RA")) return Command::kRa;
  if (StartsWith(upper, "/FD")) {
    // Blanks after /FD are trimmed before the comparison, and only four characters count, so "/fd
    // dated" is also kFdDate.
    return Upper(LeftOf(TailFrom(tail, Four), Four)) == "DATE" ? Command::kFdDate : Command::kFd;
  }
  // An unknown word such as "/XYZ" lands here too and goes to PlaceText.
  return Command::kPlace;
}

void SetIdentityTexts(Stamper& stamper) {
  stamper.ProgramName = kProgramName;
  stamper.ProgramVersion = kProgramVersion;
  stamper.ProgramDate = kProgramDate;
  stamper.ProgramYear = kProgramYear;
}

void CheckProgramVersion(Text& version) {
  Text reference = ReferenceVersion();
  if (version != reference) version = reference;
}

void CheckClock(Stamper& stamper) {
  Clock& clock = stamper.context.clock;
  int code = Zero;
  if (TextNum(RightOf(DateText(clock.ReadClock()), Four)) < 1992) {
    code = LeftOf(TimeText(clock.ReadClock()), Five) == "00:00" ? Two : One;
  }
  stamper.context.console.ShowCursor();
  stamper.context.console.EndProgram(code);
}

}  // namespace morvenix
