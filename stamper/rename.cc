// SPDX-License-Identifier: MIT
#include "stamper/rename.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "library/constants.h"
#include "library/inc.h"
#include "library/lfmt.h"
#include "services/file_names.h"
#include "stamper/codes.h"

namespace morvenix {
namespace {

constexpr std::string_view kNoBlank =
    "Must be space-delimiter between oldfile and newfile parameters.";
constexpr std::string_view kBadCharacters =
    "Character(s) for [newfile] are not valid for DOS file names.";
constexpr std::string_view kNoOldFile = "[oldfile] must exist before we can rename it.";
constexpr std::string_view kAllTaken = "Unable to rename file to prevent writing over another!";

// The 16 characters that no DOS file name may hold.
constexpr std::string_view kForbidden = " *+:;,/\\<>|?=[]\"";
// Stands in for the new name's first period while the codes are expanded, so
// that no code reaches across it. The blank in it cannot come from the user.
constexpr std::string_view kPeriodProtection = " && ";
constexpr std::size_t kBaseLength = 8;
constexpr Integer kExtensionLength = 3;
constexpr Integer kLastLetter = 26;

// The name before its first period (all of it when it has none), and the
// extension after that period (empty when it has none).
Text BaseOf(std::string_view name) { return Text(name.substr(0, name.find('.'))); }
Text ExtensionOf(std::string_view name) {
  std::size_t period = name.find('.');
  return period == std::string_view::npos ? Text() : Text(name.substr(period + 1));
}

// The day of the year in the extension: three digits from day 100 on, below
// that the old extension's first character and the last two digits.
Text DayOfYearExtension(const ClockSnapshot& snapshot, std::string_view old_extension) {
  Text digits = LFmtInt(DayOfYear(snapshot), Three, '0');
  if (LeftOf(digits, One) != "0") return digits;
  return LeftOf(old_extension, One) + RightOf(digits, Two);
}

}  // namespace

void ReportRenameError(Stamper& stamper, std::string_view message) {
  Console& console = stamper.context.console;
  console.PrintLine(EmptyText);
  console.PrintLine(" VOR /R Command Error!");
  console.PrintLine(EmptyText);
  console.PrintText(" Your Command: [VOR ");
  console.PrintText(stamper.tail);
  console.PrintLine("]");
  Text message_line(SpaceChar);
  message_line += message;
  console.PrintLine(message_line);
  console.PrintLine(" Syntax is:  VOR /R [oldfile] [newfile]");
  console.PrintLine(" Type just VOR <Enter> for more information.");
}

namespace {

// The old name as its bytes were given: working is the command line from the
// first character after the command word's place.
FileName OldFileName(const Stamper& stamper, const Text& old_name, std::size_t blank) {
  const Text& command_line = stamper.context.command_line;
  std::size_t at =
      command_line.find(stamper.working, command_line.size() - stamper.tail.size() + 4);
  return at == Text::npos ? FileName(old_name) : stamper.context.CommandLineName(at, blank);
}

// Expands the codes of the new name's pattern, none of them reaching across
// its first period.
void ExpandPattern(Text& pattern, const ClockSnapshot& snapshot) {
  std::size_t period = pattern.find('.');
  bool has_extension = period != Text::npos;
  if (has_extension) pattern.replace(period, 1, kPeriodProtection);
  ExpandCodes(pattern, snapshot);
  if (has_extension) {
    std::size_t protection = pattern.find(kPeriodProtection);
    if (protection != Text::npos) pattern.replace(protection, kPeriodProtection.size(), ".");
  }
}

struct NewName {
  Text base;
  Text extension;
};

// The expanded pattern's base, cut to 8 characters, and its extension: the
// old one's when it gives none, the day of the year for "jj". Nothing when
// the base holds a period (more than one period, or a leading one).
std::optional<NewName> SplitNewName(const Text& pattern, bool has_extension,
                                    std::string_view old_extension, const ClockSnapshot& snapshot) {
  NewName name{pattern, Text()};
  if (has_extension) {
    std::size_t last = pattern.rfind('.');
    if (last != Text::npos && last != 0) {
      name.base = pattern.substr(0, last);
      name.extension = pattern.substr(last + 1);
    }
    if (name.base.find('.') != Text::npos) return std::nullopt;
  }
  if (name.base.size() > kBaseLength) name.base.resize(kBaseLength);

  if (name.extension.empty()) {
    name.extension = Text(old_extension);
  } else if (name.extension == "jj") {
    name.extension = DayOfYearExtension(snapshot, old_extension);
  }
  name.extension = TrimLeft(TrimRight(LeftOf(name.extension, kExtensionLength)));
  return name;
}

// The first name of the new one's forms that no file has: as it is, else
// with its base shortened to make room and a letter from A to Z after it.
// Nothing when all 27 are taken.
template <typename Taken>
std::optional<Text> FreeName(NewName name, Taken taken) {
  Text new_name = name.base + "." + name.extension;
  if (!taken(new_name)) return new_name;
  if (name.base.size() == kBaseLength) name.base.pop_back();
  Text letter;
  Integer counter = Zero;
  for (;;) {
    new_name = name.base + letter + "." + name.extension;
    if (!taken(new_name)) return new_name;
    Inc(counter);
    if (counter > kLastLetter) return std::nullopt;
    letter = CharText('A' - One + counter);
  }
}

void ReportPlan(Stamper& stamper, const Text& old_name, const Text& new_name) {
  Console& console = stamper.context.console;
  console.PrintLine(EmptyText);
  console.PrintLine(" Old File Name: [" + Upper(old_name) + "]");
  console.PrintLine(" New File Name: [" + Upper(new_name) + "]");
  console.PrintLine(EmptyText);
  console.PrintLine("Command Line: [" + stamper.tail + "]");
  console.PrintLine(EmptyText);
  console.PrintLine(" ACTUAL RENAMING DISABLED DURING TESTING...");
}

}  // namespace

// The checks and steps in the order their messages are given.
void PlanRename(Stamper& stamper) {
  const Text& working = stamper.working;
  std::size_t blank = working.find(' ');
  if (blank == Text::npos) return ReportRenameError(stamper, kNoBlank);
  Text old_name = working.substr(0, blank);
  Text pattern = working.substr(blank + 1);

  // The old name may carry directories; its base and extension are those of
  // its last part, and the new name lives in the same directory.
  NameParts parts = SplitName(old_name);
  Text directory(parts.directory);
  std::string_view old_file = parts.last;

  if (LeftOf(pattern, One) == ".") pattern = BaseOf(old_file) + pattern;
  if (pattern.find_first_of(kForbidden) != Text::npos) {
    return ReportRenameError(stamper, kBadCharacters);
  }
  FileSystem& files = stamper.context.files;
  FileName old_file_name = OldFileName(stamper, old_name, blank);
  if (!files.FileExists(old_file_name)) return ReportRenameError(stamper, kNoOldFile);

  bool has_extension = pattern.find('.') != Text::npos;
  ExpandPattern(pattern, stamper.snapshot);
  std::optional<NewName> name =
      SplitNewName(pattern, has_extension, ExtensionOf(old_file), stamper.snapshot);
  if (!name) return ReportRenameError(stamper, kBadCharacters);

  // The new name lives in the old one's directory, spelt as it was given.
  auto taken = [&](const Text& new_name) {
    FileName full(directory + new_name);
    full.host_bytes =
        HostPrefix(old_file_name.host_bytes, directory.size()) + FileName(new_name).host_bytes;
    return files.FileExists(full) != kFalse;
  };
  std::optional<Text> new_name = FreeName(*name, taken);
  if (!new_name) return ReportRenameError(stamper, kAllTaken);
  ReportPlan(stamper, old_name, *new_name);
}

}  // namespace morvenix
