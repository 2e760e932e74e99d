// SPDX-License-Identifier: MIT
// /REN on arbitrary command texts at any valid clock reading, in a scratch
// directory with a few files and lettered series: nothing on the disk ever
// changes; the run prints exactly one report or one error report, and ends
// with status 0 and the cursor shown; the first checks answer with their own
// messages; a reported old name is a file that is there; a reported new name
// has a base of at most 8 characters and an extension of at most 3, no
// forbidden character and no second period (but the blanks that pad the
// seconds and minutes since midnight, and what an extension taken from the old
// name as typed brings), and names no file of the old one's directory.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/clock.h"
#include "services/cp437.h"
#include "services/host/posix_files.h"
#include "services/program.h"
#include "services/testing/fixed_clock.h"
#include "services/testing/memory_console.h"
#include "services/testing/tone_recorder.h"
#include "services/text.h"
#include "stamper/vor.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/scratch_dir.h"

namespace morvenix {
namespace {

constexpr std::string_view kNoBlank =
    "Must be space-delimiter between oldfile and newfile parameters.";
constexpr std::string_view kBadCharacters =
    "Character(s) for [newfile] are not valid for DOS file names.";
constexpr std::string_view kNoOldFile = "[oldfile] must exist before we can rename it.";
constexpr std::string_view kAllTaken = "Unable to rename file to prevent writing over another!";
constexpr std::string_view kForbidden = " *+:;,/\\<>|?=[]\"";

std::vector<std::string> ScratchFiles() {
  std::vector<std::string> files = {
      "REPORT.TXT",      "REPORT.BAK",  "REPORTA.BAK",  "NODEDIFF.A04", "NODELIST.A04",
      "LONGNAME.BAK",    "LONGNAM.BAK", "LONGNAMA.BAK", "DATA.LOG",     "lower.txt",
      "NOEXT",           "A.TXT",       "DIR.TXT/",     "SUB/",         "SUB/INNER.DAT",
      "CAF\xC3\x89.TXT",  // the E with an acute accent, 144 in code page 437
      "FULL.TXT",        "ARC.TAR.GZ",
  };
  // Every name that FULL.TXT could step to is taken.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    files.push_back(std::string("FULL") + letter + ".TXT");
  return files;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

std::string Trimmed(std::string t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
  std::size_t start = t.find_first_not_of(std::string_view(" \0", 2));
  return start == std::string::npos ? std::string() : t.substr(start);
}

// Whether a regular file of `directory` (host path, "" for the current one)
// has `name` (code page 437) as its name in any case of ASCII letters.
bool FileNamed(const std::string& directory, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                          closedir);
  if (!dir) return false;
  while (dirent* entry = readdir(dir.get())) {
    std::string host = entry->d_name;
    if (Upper(Utf8ToCp437(host)) != Upper(name)) continue;
    struct stat st {};
    if (stat((directory + host).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
  }
  return false;
}

std::string ErrorReport(const std::string& tail, std::string_view message) {
  return "\r\n VOR /R Command Error!\r\n\r\n Your Command: [VOR " + tail + "]\r\n " +
         std::string(message) +
         "\r\n Syntax is:  VOR /R [oldfile] [newfile]\r\n"
         " Type just VOR <Enter> for more information.\r\n";
}

}  // namespace
}  // namespace morvenix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvenix;
  static const bool made = [] {
    fuzz::MakeScratch(ScratchFiles());
    return true;
  }();
  (void)made;
  static const fuzz::Listing before = fuzz::ListScratch();
  fuzz::InScratch in_scratch;

  fuzz::Input in(data, size);
  int year = 1980 + (in.Byte() | in.Byte() << 8) % 8020;
  int month = 1 + in.Byte() % 12;
  int day = 1 + in.Byte() % 28;
  ClockReading reading =
      MakeReading(year, month, day, in.Byte() % 24, in.Byte() % 60, in.Byte() % 60);
  // Mostly a command word and its blank; sometimes the word runs on.
  std::string command = (in.Byte() & 1) ? "/REN " : "/REN";
  std::string tail = command + in.Rest();
  // What the start-up makes of it: the words after /REN, trimmed. (No leading
  // blank or tab to drop: the tail starts with the command word.)
  std::string working = Trimmed(tail.substr(4));

  MemoryConsole console;
  console.set_redirected(true);
  FixedClock clock(reading);
  ToneRecorder tone;
  std::unique_ptr<FileSystem> files = NewPosixFileSystem();
  Context context(console, clock, tone, *files, tail);
  int status = RunProgram([&] { Vor(context); });

  FUZZ_CHECK(fuzz::ListScratch() == before);
  FUZZ_CHECK(status == 0);
  FUZZ_CHECK(console.cursor_visible());
  FUZZ_CHECK(console.errors().empty());
  FUZZ_CHECK(console.keys_left() == 0 && console.waits() == 0);
  const std::string& out = console.output();

  std::size_t blank = working.find(' ');
  std::string old_name = blank == std::string::npos ? working : working.substr(0, blank);
  std::string pattern = blank == std::string::npos ? std::string() : working.substr(blank + 1);
  std::size_t slash = old_name.rfind('/');
  std::string old_file = slash == std::string::npos ? old_name : old_name.substr(slash + 1);
  std::string directory =
      slash == std::string::npos ? std::string() : old_name.substr(0, slash + 1);
  if (StartsWith(pattern, ".")) pattern = old_file.substr(0, old_file.find('.')) + pattern;

  const std::string report_start =
      "\r\n Old File Name: [" + Upper(old_name) + "]\r\n New File Name: [";
  const std::string report_end = "]\r\n\r\nCommand Line: [" + tail +
                                 "]\r\n\r\n ACTUAL RENAMING DISABLED DURING TESTING...\r\n";
  if (StartsWith(out, "\r\n VOR /R Command Error!")) {
    std::string_view message;
    for (std::string_view m : {kNoBlank, kBadCharacters, kNoOldFile, kAllTaken}) {
      if (out == ErrorReport(tail, m)) message = m;
    }
    FUZZ_CHECK(!message.empty());
    FUZZ_CHECK((message == kNoBlank) == (blank == std::string::npos));
    if (blank != std::string::npos && pattern.find_first_of(kForbidden) != std::string::npos) {
      FUZZ_CHECK(message == kBadCharacters);
    }
    if (message == kNoOldFile && old_file.find_first_of("?*") == std::string::npos) {
      FUZZ_CHECK(!FileNamed(Cp437ToUtf8(directory), old_file));
    }
    return 0;
  }

  // The report: the names and the command, once.
  FUZZ_CHECK(blank != std::string::npos);
  FUZZ_CHECK(pattern.find_first_of(kForbidden) == std::string::npos);
  FUZZ_CHECK(out.size() >= report_start.size() + report_end.size());
  FUZZ_CHECK(StartsWith(out, report_start));
  FUZZ_CHECK(out.compare(out.size() - report_end.size(), report_end.size(), report_end) == 0);
  std::string new_name =
      out.substr(report_start.size(), out.size() - report_start.size() - report_end.size());
  if (old_file.find_first_of("?*") == std::string::npos) {
    FUZZ_CHECK(FileNamed(Cp437ToUtf8(directory), old_file));
  }

  // The new name is base, period, extension. The base comes from the
  // pattern alone. The extension may be the old name's, as typed (cut to 3
  // characters), so only an old extension that is a plain one vouches for it.
  std::size_t period = new_name.find('.');
  FUZZ_CHECK(period != std::string::npos);
  std::string base = new_name.substr(0, period);
  std::string extension = new_name.substr(period + 1);
  std::string old_extension = old_file.find('.') == std::string::npos
                                  ? std::string()
                                  : old_file.substr(old_file.find('.') + 1);
  bool plain_old_extension =
      old_extension.find_first_of(std::string(kForbidden) + ".") == std::string::npos;
  FUZZ_CHECK(!base.empty() && base.size() <= 8);
  FUZZ_CHECK(extension.size() <= 3);
  FUZZ_CHECK(extension.empty() || (extension.front() != ' ' && extension.back() != ' '));
  // The seconds and minutes since midnight (codes sssss and mmmm) are padded
  // with blanks, and the pattern is checked before its codes are expanded, so
  // a blank can come from them; every other forbidden character, and a second
  // period, only from the pattern, which has none.
  std::string not_blank = std::string(kForbidden).substr(1) + ".";
  FUZZ_CHECK(base.find_first_of(not_blank) == std::string::npos);
  if (plain_old_extension) FUZZ_CHECK(extension.find_first_of(not_blank) == std::string::npos);
  if (base.find(' ') != std::string::npos ||
      (plain_old_extension && extension.find(' ') != std::string::npos)) {
    FUZZ_CHECK(pattern.find_first_of("sSmM") != std::string::npos);
  }
  FUZZ_CHECK(!FileNamed(Cp437ToUtf8(directory), new_name));
  return 0;
}
