// SPDX-License-Identifier: MIT
// /REN in the real binary against a temporary directory: the report, each
// error message, each naming rule and the lettered names. The directory is
// compared before and after every run: nothing on the disk may change.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/stamper/vor_runs.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

// Each case lists the files to create and the words to type after /REN. RunRename builds a
// temporary directory from the list, takes a snapshot, runs the binary there and takes a second
// snapshot; the output and the comparison come back together, because the directory is local to
// that function. Tests of errors compare the whole output with ErrorReport, while tests of naming
// pick out the proposed name with NewName. The program only reports the name it would use, so an
// unchanged directory is expected after successes as well as errors.
struct RenameRun {
  RunResult result;
  bool directory_unchanged;
};

// A name ending in '/' becomes a directory and must stand before the files inside it, as "sub/"
// does before "sub/DAILY.LOG". Names must not be empty, since their last character is read.
RenameRun RunRename(const std::vector<std::string>& files, const std::vector<std::string>& words,
                    const char* instant = kExampleInstant) {
  TempDir dir;
  for (const std::string& f : files) {
    if (f.back() == '/') {
      std::filesystem::create_directory(dir.File(f));
    } else {
      dir.Write(f, "contents of " + f);
    }
  }
  // Taken once all the files exist, so that only changes made by the run itself count.
  auto before = dir.Snapshot();
  std::vector<std::string> arguments = {"/REN"};
  // Each word becomes an argument of its own; a word with blanks inside stays one argument.
  arguments.insert(arguments.end(), words.begin(), words.end());
  RunResult result = RunVor({.instant = instant, .arguments = arguments, .directory = dir.path()});
  return {result, dir.Snapshot() == before};
}

// Rebuilds the command as the report is expected to quote it, with one blank before each word.
// Blanks inside a word survive: "A.TXT  B.TXT" gives "/REN A.TXT  B.TXT". With no words it is just
// "/REN".
std::string Joined(const std::vector<std::string>& words) {
  std::string joined = "/REN";
  for (const std::string& w : words) joined += " " + w;
  return joined;
}

// `tail` is the command after "VOR ", and `message` is the one line that differs between errors.
// The surrounding text says /R even when /REN was typed. Lines end in CR LF, and the comparison is
// exact.
std::string ErrorReport(const std::string& tail, const std::string& message) {
  return "\r\n VOR /R Command Error!\r\n\r\n Your Command: [VOR " + tail + "]\r\n " + message +
         "\r\n Syntax is:  VOR /R [oldfile] [newfile]\r\n"
         " Type just VOR <Enter> for more information.\r\n";
}

TEST(RenameTest, FullReport) {
  // 5 March 1992 is day 31 + 29 + 5 = 65 of the year. That is below 100, so jj becomes the first
  // letter of the old extension followed by 65: A04 gives A65.
  RenameRun run = RunRename({"NODEDIFF.A04"}, {"NODEDIFF.A04", "NODEDIFF.jj"});
  EXPECT_EQ(run.result.output,
            "\r\n"
            " Old File Name: [NODEDIFF.A04]\r\n"
            " New File Name: [NODEDIFF.A65]\r\n"
            "\r\n"
            "Command Line: [/REN NODEDIFF.A04 NODEDIFF.jj]\r\n"
            "\r\n"
            " ACTUAL RENAMING DISABLED DURING TESTING...\r\n");
  EXPECT_EQ(run.result.status, 0);
  EXPECT_TRUE(run.directory_unchanged);
}

TEST(RenameTest, NamesShownUpperCasedAndTheCommandAsTyped) {
  // The two name lines are in capitals, but the quoted command line keeps the case that was typed.
  RenameRun run = RunRename({"report.txt"}, {"report.txt", ".bak"});
  EXPECT_EQ(run.result.output,
            "\r\n Old File Name: [REPORT.TXT]\r\n New File Name: [REPORT.BAK]\r\n\r\n"
            "Command Line: [/REN report.txt .bak]\r\n\r\n"
            " ACTUAL RENAMING DISABLED DURING TESTING...\r\n");
  EXPECT_TRUE(run.directory_unchanged);
}

// Several cases would fail more than one check, and the message shows which comes first: "hh:mm"
// with no old file reports the bad character, not the missing file.
TEST(RenameTest, ErrorMessagesInTheOrderOfTheChecks) {
  const std::string kNoBlank = "Must be space-delimiter between oldfile and newfile parameters.";
  // This message also covers a second period in the new name, and an extension-only pattern when
  // the old name, such as ".profile", has nothing before its period.
  const std::string kBad = "Character(s) for [newfile] are not valid for DOS file names.";
  const std::string kNoOld = "[oldfile] must exist before we can rename it.";
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> words;
    std::string message;
  } const cases[] = {
      {"nothing after /REN", {}, {}, kNoBlank},
      {"a single name", {"A.TXT"}, {"A.TXT"}, kNoBlank},
      {"two blanks between the names", {"A.TXT"}, {"A.TXT  B.TXT"}, kBad},
      {"colon of hh:mm, before the old file is looked for", {}, {"GONE.TXT", "hh:mm"}, kBad},
      {"each forbidden character", {"A.TXT"}, {"A.TXT", "B*"}, kBad},
      {"plus", {"A.TXT"}, {"A.TXT", "B+"}, kBad},
      {"semicolon", {"A.TXT"}, {"A.TXT", "B;"}, kBad},
      {"comma", {"A.TXT"}, {"A.TXT", "B,"}, kBad},
      {"slash", {"A.TXT"}, {"A.TXT", "sub/B"}, kBad},
      {"backslash", {"A.TXT"}, {"A.TXT", "B\\C"}, kBad},
      {"less-than", {"A.TXT"}, {"A.TXT", "B<"}, kBad},
      {"greater-than", {"A.TXT"}, {"A.TXT", "B>"}, kBad},
      {"bar", {"A.TXT"}, {"A.TXT", "B|"}, kBad},
      {"question mark", {"A.TXT"}, {"A.TXT", "B?"}, kBad},
      {"equals", {"A.TXT"}, {"A.TXT", "B="}, kBad},
      {"brackets", {"A.TXT"}, {"A.TXT", "[B]"}, kBad},
      {"double quote", {"A.TXT"}, {"A.TXT", "B\""}, kBad},
      {"old file missing", {"OTHER.TXT"}, {"GONE.TXT", "yymmdd"}, kNoOld},
      {"a directory is no file", {"DIR.TXT/"}, {"DIR.TXT", "NEW"}, kNoOld},
      {"two periods in the new name", {"A.TXT"}, {"A.TXT", "B.C.D"}, kBad},
      {"extension-only pattern for a name without a base",
       {".profile"},
       {".profile", ".bak"},
       kBad},
  };
  for (const Case& c : cases) {
    RenameRun run = RunRename(c.files, c.words);
    EXPECT_EQ(run.result.output, ErrorReport(Joined(c.words), c.message)) << c.name;
    // An error still ends with status 0, so only the text tells a refused rename from an accepted
    // one.
    EXPECT_EQ(run.result.status, 0) << c.name;
    EXPECT_TRUE(run.directory_unchanged) << c.name;
  }
}

// The new name that the report gives, or the whole output when there is none.
std::string NewName(const RunResult& result) {
  const std::string kStart = " New File Name: [";
  std::size_t at = result.output.find(kStart);
  // Handing back the whole output makes a failed comparison print the error report instead of an
  // empty name.
  if (at == std::string::npos) return result.output;
  at += kStart.size();
  // `at` now stands on the first character of the name, and the count runs up to the closing
  // bracket. Without a bracket, substr would simply run to the end of the output.
  return result.output.substr(at, result.output.find(']', at) - at);
}

// The jj cases turn on the day of the year. 2 May 1992 is 31 + 29 + 31 + 30 + 2 = 123, which fills
// the extension with no room for the old letter. 1 March 2100 is 31 + 28 + 1 = 60, as 2100 is not
// a leap year.
TEST(RenameTest, NamingRules) {
  // Codes are expanded before the name is cut to 8 and 3 characters. At 01:05 mmmm gives "  65";
  // cutting to three leaves "  6", and trimming leaves "6". Base and extension are expanded apart:
  // "LOGyy.jjj" becomes LOGYY.065, not LOG92.065, because yy alone is no code.
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> words;
    // Cases that depend on the date or time bring their own instant; the others share the example
    // one.
    const char* instant;
    const char* new_name;
  } const cases[] = {
      {"jj below day 100 keeps the old extension's first letter",
       {"NODEDIFF.A04"},
       {"NODEDIFF.A04", "NODEDIFF.jj"},
       kExampleInstant,
       "NODEDIFF.A65"},
      {"jj from day 100 on is the three digits",
       {"NODEDIFF.A04"},
       {"NODEDIFF.A04", "NODEDIFF.jj"},
       "1992-05-02 10:00:00",
       "NODEDIFF.123"},
      {"jj without an old extension",
       {"NODEDIFF"},
       {"NODEDIFF", "NODEDIFF.jj"},
       kExampleInstant,
       "NODEDIFF.65"},
      {"capital JJ is an ordinary extension",
       {"A.TXT"},
       {"A.TXT", "B.JJ"},
       kExampleInstant,
       "B.JJ"},
      {"jj by the Gregorian day of 1 March 2100",
       {"NODEDIFF.A04"},
       {"NODEDIFF.A04", "NODEDIFF.jj"},
       "2100-03-01 10:00:00",
       "NODEDIFF.A60"},
      {"the code jjj",
       {"NODELIST.A04"},
       {"NODELIST.A04", "NODELIST.jjj"},
       kExampleInstant,
       "NODELIST.065"},
      {"extension only", {"REPORT.TXT"}, {"REPORT.TXT", ".bak"}, kExampleInstant, "REPORT.BAK"},
      {"extension only, old name without one",
       {"REPORT"},
       {"REPORT", ".bak"},
       kExampleInstant,
       "REPORT.BAK"},
      {"no period takes the old extension",
       {"REPORT.TXT"},
       {"REPORT.TXT", "yymmdd"},
       kExampleInstant,
       "920305.TXT"},
      {"hour and minute", {"DATA.LOG"}, {"DATA.LOG", "hhmm"}, kExampleInstant, "1407.LOG"},
      {"trailing period takes the old extension",
       {"DATA.LOG"},
       {"DATA.LOG", "NEW."},
       kExampleInstant,
       "NEW.LOG"},
      {"no extension anywhere", {"DATA"}, {"DATA", "NEW"}, kExampleInstant, "NEW."},
      {"base cut to 8", {"A.TXT"}, {"A.TXT", "ddddddddd"}, "1992-03-04 10:00:00", "WEDNESDA.TXT"},
      {"extension cut to 3", {"A.TXT"}, {"A.TXT", "B.yyyy"}, kExampleInstant, "B.199"},
      {"extension cut, then trimmed", {"A.TXT"}, {"A.TXT", "B.mmmm"}, "1992-03-05 01:05:00", "B.6"},
      {"the period keeps codes apart",
       {"A.TXT"},
       {"A.TXT", "LOGyy.jjj"},
       kExampleInstant,
       "LOGYY.065"},
      {"the old file found without regard to case",
       {"Report.Txt"},
       {"REPORT.TXT", ".bak"},
       kExampleInstant,
       "REPORT.BAK"},
      {"old name with a directory",
       {"sub/", "sub/DAILY.LOG", "920305.LOG"},
       {"sub/DAILY.LOG", "yymmdd"},
       kExampleInstant,
       "920305.LOG"},
  };
  for (const Case& c : cases) {
    RenameRun run = RunRename(c.files, c.words, c.instant);
    EXPECT_EQ(NewName(run.result), c.new_name) << c.name;
    EXPECT_TRUE(run.directory_unchanged) << c.name;
  }
}

// A short base gets a letter added: REPORT becomes REPORTA, then REPORTB. An eight-letter base has
// no room, so LONGNAME is first tried as LONGNAM and then as LONGNAMA to LONGNAMZ. The old file
// counts as taken too, so renaming it onto itself gives REPORTA.TXT.
TEST(RenameTest, TakenNamesGetTheFirstFreeLetter) {
  // Holds the old file, the wanted name, the shortened name and all 26 lettered names.
  // LONGNAMZ.BAK must stay last, because the "up to Z" case drops the final element to leave just
  // that name free.
  std::vector<std::string> all_taken = {"LONGNAME.TXT", "LONGNAME.BAK", "LONGNAM.BAK"};
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    all_taken.push_back(std::string("LONGNAM") + letter + ".BAK");
  }
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> words;
    const char* new_name;
  } const cases[] = {
      {"first letter", {"REPORT.TXT", "REPORT.BAK"}, {"REPORT.TXT", ".bak"}, "REPORTA.BAK"},
      {"next letter",
       {"REPORT.TXT", "REPORT.BAK", "REPORTA.BAK"},
       {"REPORT.TXT", ".bak"},
       "REPORTB.BAK"},
      {"taken names in another case",
       {"REPORT.TXT", "report.bak", "Reporta.Bak"},
       {"REPORT.TXT", ".bak"},
       "REPORTB.BAK"},
      {"renaming a file onto itself", {"REPORT.TXT"}, {"REPORT.TXT", "REPORT.TXT"}, "REPORTA.TXT"},
      {"eight-letter base first loses its last letter",
       {"LONGNAME.TXT", "LONGNAME.BAK"},
       {"LONGNAME.TXT", ".bak"},
       "LONGNAM.BAK"},
      {"then takes letters",
       {"LONGNAME.TXT", "LONGNAME.BAK", "LONGNAM.BAK"},
       {"LONGNAME.TXT", ".bak"},
       "LONGNAMA.BAK"},
      {"up to Z",
       std::vector<std::string>(all_taken.begin(), all_taken.end() - 1),
       {"LONGNAME.TXT", ".bak"},
       "LONGNAMZ.BAK"},
      {"a directory does not take a name",
       {"REPORT.TXT", "REPORT.BAK/"},
       {"REPORT.TXT", ".bak"},
       "REPORT.BAK"},
  };
  for (const Case& c : cases) {
    RenameRun run = RunRename(c.files, c.words);
    EXPECT_EQ(NewName(run.result), c.new_name) << c.name;
    EXPECT_TRUE(run.directory_unchanged) << c.name;
  }

  // With Z taken as well, the search has nothing left to offer and must end in an error rather
  // than propose an existing name.
  RenameRun run = RunRename(all_taken, {"LONGNAME.TXT", ".bak"});
  EXPECT_EQ(run.result.output,
            ErrorReport("/REN LONGNAME.TXT .bak",
                        "Unable to rename file to prevent writing over another!"));
  EXPECT_TRUE(run.directory_unchanged);
}

}  // namespace
}  // namespace morvenix::tests
