// SPDX-License-Identifier: MIT
// The real pex binary as a filter: `pex [OPTION]... INPUT [OUTPUT]`, run
// without a terminal in a directory of the test's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "converter/conversion_table.h"
#include "services/cp437.h"
#include "tests/support/file_faults.h"
#include "tests/support/pex_run.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace morvenix {
namespace {

using tests::RunBinary;
using tests::RunOptions;
using tests::RunPex;
using tests::RunResult;
using tests::TempDir;

using Files = std::vector<std::pair<std::string, std::string>>;

RunResult RunCommandLine(const TempDir& dir, const std::vector<std::string>& arguments,
                         const std::string& input = "") {
  RunOptions options;
  options.directory = dir.path();
  options.input = input;
  options.arguments = arguments;
  return RunBinary(PEX_BINARY, options);
}

const std::string kUsage =
    "Usage: pex [OPTION]... INPUT [OUTPUT]\nTry 'pex --help' for more information.\n";

// UTF-8 box drawings in LF lines, and the same drawing in code page 437 with
// every kind of line end.
const std::string kUtf8Box = "╔═╗\n║é║\t☺\n╚═╝";
const std::string kUtf8BoxOut = "+=+\n|é|\t☺\n+=+";
const std::string kCp437Box = "\xc9\xcd\xbb\r\n\xba\x82\xba\t\x01\n\xc8\xcd\xbc\r";
const std::string kCp437BoxOut = "+=+\r\n|\x82|\t\x01\n+=+\r";

struct Case {
  const char* name;
  Files files;  // set up before the run
  std::vector<std::string> arguments;
  std::string input;  // standard input
  int status;
  std::string output;  // standard output
  std::string errors;  // standard error
  Files after;         // every file after the run
};

TEST(PexCommandLineBinaryTest, Cases) {
  const std::string late_bad = std::string(30000, '=') + "é=";  // past the 64 KiB
  std::string long_utf8;
  for (int i = 0; i < 30000; ++i) long_utf8 += "═";
  long_utf8 += "\x82═";

  const Case cases[] = {
      {"UTF-8 file to standard output",
       {{"in.txt", kUtf8Box}},
       {"in.txt"},
       "",
       0,
       kUtf8BoxOut,
       "",
       {{"in.txt", kUtf8Box}}},
      {"code page 437 file to a file, line ends kept",
       {{"in.txt", kCp437Box}},
       {"in.txt", "out.txt"},
       "",
       0,
       "",
       "",
       {{"in.txt", kCp437Box}, {"out.txt", kCp437BoxOut}}},
      {"standard input to standard output", {}, {"-"}, kUtf8Box, 0, kUtf8BoxOut, "", {}},
      {"both named -", {}, {"-", "-"}, kCp437Box, 0, kCp437BoxOut, "", {}},
      {"standard input to a file",
       {},
       {"-", "out.txt"},
       kUtf8Box,
       0,
       "",
       "",
       {{"out.txt", kUtf8BoxOut}}},
      {"an existing output is replaced",
       {{"in.txt", kUtf8Box}, {"out.txt", "old content, longer than the new one"}},
       {"in.txt", "out.txt"},
       "",
       0,
       "",
       "",
       {{"in.txt", kUtf8Box}, {"out.txt", kUtf8BoxOut}}},
      {"the same file in and out",
       {{"x.txt", kUtf8Box}},
       {"x.txt", "x.txt"},
       "",
       0,
       "",
       "",
       {{"x.txt", kUtf8BoxOut}}},
      {"the same file by another name",
       {{"x.txt", kCp437Box}},
       {"./x.txt", "x.txt"},
       "",
       0,
       "",
       "",
       {{"x.txt", kCp437BoxOut}}},
      {"--from=cp437 on UTF-8", {}, {"--from=cp437", "-"}, "═é", 0, "\xe2\x95\x90|\xa9", "", {}},
      {"--from=utf-8 on code page 437", {}, {"--from", "UTF-8", "-"}, "\xba\x82", 0, "|é", "", {}},
      {"--from=auto", {}, {"--from=auto", "-"}, "═", 0, "=", "", {}},
      {"box drawings code page 437 lacks change, other characters stay",
       {},
       {"-"},
       "━ € 😀 ✓",
       0,
       "- € 😀 ✓",
       "",
       {}},
      {"an invalid byte late in a UTF-8 pipe", {}, {"-"}, long_utf8, 0, late_bad, "", {}},
      {"the same bytes as a file give the same",
       {{"in.txt", long_utf8}},
       {"in.txt"},
       "",
       0,
       late_bad,
       "",
       {{"in.txt", long_utf8}}},
      {"--to=utf-8 on code page 437",
       {{"MENU.TXT", "\xc9\xcd\xbb\r\n\xba\x82t\xe1\xba\r\n"}},
       {"--to=utf-8", "MENU.TXT", "menu.txt"},
       "",
       0,
       "",
       "",
       {{"MENU.TXT", "\xc9\xcd\xbb\r\n\xba\x82t\xe1\xba\r\n"}, {"menu.txt", "+=+\r\n|étß|\r\n"}}},
      {"--to=cp437 on UTF-8", {}, {"--to", "CP437", "-"}, "╭─╮ é ✓\n", 0, "+-+ \x82 ?\n", "", {}},
      {"--to=utf-8 on UTF-8", {}, {"--t=utf8", "-"}, "═é", 0, "=é", "", {}},
      // Wide text: one line, status 1, no output file.
      {"UTF-16 from a pipe",
       {},
       {"-", "out.txt"},
       std::string("\xff\xfe\x54\x25\n\0", 6),
       1,
       "",
       "pex: -: UTF-16 text is not supported\n",
       {}},
      {"UTF-16 named UTF-8",
       {{"box.txt", std::string("\xfe\xff\x25\x54\0\n", 6)}},
       {"--from=utf-8", "box.txt", "out.txt"},
       "",
       1,
       "",
       "pex: box.txt: UTF-16 text is not supported\n",
       {{"box.txt", std::string("\xfe\xff\x25\x54\0\n", 6)}}},
      {"UTF-32 to standard output",
       {{"box.txt", std::string("\xff\xfe\0\0\x54\x25\0\0", 8)}},
       {"box.txt"},
       "",
       1,
       "",
       "pex: box.txt: UTF-32 text is not supported\n",
       {{"box.txt", std::string("\xff\xfe\0\0\x54\x25\0\0", 8)}}},
      {"--dos", {}, {"--dos", "-"}, "═\n\t═\r\n═", 0, "=^^=\r\n=\r\n", "", {}},
      {"an empty input",
       {{"in.txt", ""}},
       {"in.txt", "out.txt"},
       "",
       0,
       "",
       "",
       {{"in.txt", ""}, {"out.txt", ""}}},
      {"a name after --", {{"-x", "═"}}, {"--", "-x"}, "", 0, "=", "", {{"-x", "═"}}},
      {"options after the names", {}, {"-", "--from=cp437"}, "\xcd", 0, "=", "", {}},
      {"an abbreviated option", {}, {"--fr=cp437", "-"}, "\xcd", 0, "=", "", {}},
      // Files that cannot be read or written: one line, status 1, nothing
      // written.
      {"a missing input",
       {},
       {"missing.txt", "out.txt"},
       "",
       1,
       "",
       "pex: missing.txt: No such file or directory\n",
       {}},
      {"a directory as input",
       {{"dir/", ""}},
       {"dir"},
       "",
       1,
       "",
       "pex: dir: Is a directory\n",
       {{"dir", "<dir>"}}},
      {"an output in a missing directory",
       {{"in.txt", kUtf8Box}},
       {"in.txt", "nowhere/out.txt"},
       "",
       1,
       "",
       "pex: nowhere/out.txt: No such file or directory\n",
       {{"in.txt", kUtf8Box}}},
      {"a directory as output",
       {{"in.txt", kUtf8Box}, {"dir/", ""}},
       {"in.txt", "dir"},
       "",
       1,
       "",
       "pex: dir: Is a directory\n",
       {{"dir", "<dir>"}, {"in.txt", kUtf8Box}}},
      // A wrong command line: the problem and the usage, status 2.
      {"no operand", {}, {"--dos"}, "", 2, "", "pex: missing input file operand\n" + kUsage, {}},
      {"three operands", {}, {"a", "b", "c"}, "", 2, "", "pex: extra operand 'c'\n" + kUsage, {}},
      {"an unknown option",
       {},
       {"--fast", "-"},
       "",
       2,
       "",
       "pex: unrecognized option '--fast'\n" + kUsage,
       {}},
      {"a short option", {}, {"-d", "-"}, "", 2, "", "pex: invalid option -- 'd'\n" + kUsage, {}},
      {"an unknown encoding",
       {},
       {"--from=latin1", "-"},
       "",
       2,
       "",
       "pex: invalid argument 'latin1' for '--from' (valid arguments are 'auto', 'cp437' and "
       "'utf-8')\n" +
           kUsage,
       {}},
      {"--from without its value",
       {},
       {"-", "--from"},
       "",
       2,
       "",
       "pex: option '--from' requires an argument\n" + kUsage,
       {}},
      {"an unknown output encoding",
       {},
       {"--to=auto", "-"},
       "",
       2,
       "",
       "pex: invalid argument 'auto' for '--to' (valid arguments are 'cp437' and 'utf-8')\n" +
           kUsage,
       {}},
      {"--dos with a value",
       {},
       {"--dos=yes", "-"},
       "",
       2,
       "",
       "pex: option '--dos' doesn't allow an argument\n" + kUsage,
       {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const auto& [name, bytes] : c.files) {
      if (name.back() == '/') {
        std::filesystem::create_directory(dir.File(name));
      } else {
        dir.Write(name, bytes);
      }
    }
    RunResult result = RunCommandLine(dir, c.arguments, c.input);
    EXPECT_FALSE(result.timed_out) << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.output, c.output) << c.name;
    EXPECT_EQ(result.errors, c.errors) << c.name;
    EXPECT_EQ(dir.Snapshot(), c.after) << c.name;
  }
}

// Texts as today's programs write them, each through a pipe and as a named
// file: only the box drawings and blocks change, and the two ways agree.
TEST(PexCommandLineBinaryTest, TodaysTexts) {
  struct Text {
    const char* name;
    std::string in;
    std::string out;
  };
  // What tree writes in a UTF-8 locale: its indents hold no-break spaces.
  const std::string nbsp = "\xc2\xa0";
  std::string cut_box;
  for (int i = 0; i < 80000; ++i) cut_box += "─";
  const std::string cut_box_out(80000, '-');
  const Text cases[] = {
      {"tree",
       ".\n├── converter\n│" + nbsp + nbsp + " ├── box_map.h\n│" + nbsp + nbsp +
           " └── text_map.h\n└── README.md\n\n1 directory, 3 files\n",
       ".\n|-- converter\n|" + nbsp + nbsp + " |-- box_map.h\n|" + nbsp + nbsp +
           " +-- text_map.h\n+-- README.md\n\n1 directory, 3 files\n"},
      {"a table as psql draws it",
       "┌────┬───────┐\n│ id │ name  │\n├────┼───────┤\n│  1 │ Grüße │\n└────┴───────┘\n(1 row)\n",
       // Tees are "|" in the dialogue's table, at the top and bottom too.
       "+----|-------+\n| id | name  |\n|----|-------|\n|  1 | Grüße |\n+----|-------+\n(1 row)\n"},
      {"lsblk",
       "NAME   MAJ:MIN RM   SIZE RO TYPE MOUNTPOINTS\nsda      8:0    0 465.8G  0 disk \n"
       "├─sda1   8:1    0   512M  0 part /boot/efi\n└─sda2   8:2    0 465.3G  0 part /\n",
       "NAME   MAJ:MIN RM   SIZE RO TYPE MOUNTPOINTS\nsda      8:0    0 465.8G  0 disk \n"
       "|-sda1   8:1    0   512M  0 part /boot/efi\n+-sda2   8:2    0 465.3G  0 part /\n"},
      {"Markdown with rounded and heavy boxes",
       "# Notes\n\n╭──────────╮\n│ ✓ done   │\n╰──────────╯\n\n┏━━━━┓ ┃ ok ┃ ┗━━━━┛ ▁▂▃▅▆▇\n",
       "# Notes\n\n+----------+\n| ✓ done   |\n+----------+\n\n+----+ | ok | +----+ ______\n"},
      {"Greek, mathematics, arrows and signs",
       "Γειά σου ≤ π → • ☺ ½ é\nΗ γρήγορη καφέ αλεπού πηδά πάνω από τον σκύλο.\n"
       "∀ε>0 ∃δ>0: |x−a|<δ ⇒ |f(x)−f(a)|<ε; ∑ 1/n² = π²/6 ≈ 1.645; √2 ≤ ∞\nStraße, Fuß, Maß\n",
       "Γειά σου ≤ π → • ☺ ½ é\nΗ γρήγορη καφέ αλεπού πηδά πάνω από τον σκύλο.\n"
       "∀ε>0 ∃δ>0: |x−a|<δ ⇒ |f(x)−f(a)|<ε; ∑ 1/n² = π²/6 ≈ 1.645; √2 ≤ ∞\nStraße, Fuß, Maß\n"},
      {"terminal controls: ls --color, man's overstrikes",
       "\x1b[0m\x1b[01;34mconverter\x1b[0m  \x1b[01;32mpex\x1b[0m\nx\x1b[1mbold\x1b[0m\bz\n"
       "N\bNA\bAM\bME\bE\a\f\n",
       "\x1b[0m\x1b[01;34mconverter\x1b[0m  \x1b[01;32mpex\x1b[0m\nx\x1b[1mbold\x1b[0m\bz\n"
       "N\bNA\bAM\bME\bE\a\f\n"},
      {"UTF-8 with one stray code page 437 byte", "Temperatur 20\xf8 ┌──┐\n",
       "Temperatur 20° +--+\n"},
      {"a stray byte after a box", "┌─┐\xff\n", "+-+\xc2\xa0\n"},
      // 240 KB of lines with two code page 437 bytes at the very end, and a
      // text cut in the middle of a character.
      {"code page 437 bytes at the end of a long UTF-8 text", cut_box + "\xb3\xc4",
       cut_box_out + "|-"},
      {"cut in the middle of a character", "═══\xe2\x95", "===Γò"},
  };
  for (const Text& c : cases) {
    TempDir dir;
    RunResult piped = RunCommandLine(dir, {"-"}, c.in);
    EXPECT_EQ(piped.status, 0) << c.name;
    EXPECT_EQ(piped.output, c.out) << c.name << ", from a pipe";
    dir.Write("in.txt", c.in);
    RunResult named = RunCommandLine(dir, {"in.txt"});
    EXPECT_EQ(named.status, 0) << c.name;
    EXPECT_EQ(named.output, c.out) << c.name << ", from a file";
  }
}

// Every character of code page 437 in UTF-8, one per line, through the real
// program: the box drawings, shades and blocks as the dialogue's table has
// them, every other character with its own bytes; the line ends stay.
TEST(PexCommandLineBinaryTest, EveryCodePage437CharacterInUtf8) {
  std::string input;
  std::string expected;
  for (int code = 1; code < 256; ++code) {
    if (code == '\n' || code == '\r') continue;
    std::string utf8 = code < 0x80   ? std::string(1, static_cast<char>(code))
                       : code == 255 ? std::string("\xc2\xa0")
                                     : std::string(GlyphUtf8(static_cast<unsigned char>(code)));
    const bool box = code >= 176 && code <= 223;
    input += utf8 + "\n";
    expected += (box ? std::string(1, static_cast<char>(kConversionMap[code])) : utf8) + "\n";
    // The glyphs of the control codes and of 127 are characters like any other.
    std::string glyph(GlyphUtf8(static_cast<unsigned char>(code)));
    if (code < 0x80 && glyph.size() > 1) {
      input += glyph + "\n";
      expected += glyph + "\n";
    }
  }
  TempDir dir;
  RunResult result = RunCommandLine(dir, {"-"}, input);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, expected);
}

// --dos writes what the dialogue writes for the same input.
TEST(PexCommandLineBinaryTest, DosGivesTheDialoguesBytes) {
  TempDir dir;
  std::string input = "\xda\xc4\xbf\r\n\xb3\t\xb3\n\xc0\xc4\xd9\r\r\n\x1a\x0c\xff";
  for (int i = 0; i < 256; ++i) input += static_cast<char>(i);
  input += "\r\n\n\rend";
  dir.Write("in.txt", input);
  RunResult dialogue = RunPex(dir, "in.txt\ndialogue.txt\n\n");
  ASSERT_EQ(dialogue.status, 0);
  for (const char* from : {"--from=auto", "--from=cp437"}) {
    RunResult result = RunCommandLine(dir, {"--dos", from, "in.txt", "command_line.txt"});
    EXPECT_EQ(result.status, 0) << from;
    EXPECT_EQ(dir.Read("command_line.txt"), dir.Read("dialogue.txt")) << from;
  }
}

// The help and the version on standard output, as the GNU standards have it.
TEST(PexCommandLineBinaryTest, HelpAndVersion) {
  TempDir dir;
  RunResult help = RunCommandLine(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.errors, "");
  EXPECT_EQ(help.output.rfind("Usage: pex [OPTION]... INPUT [OUTPUT]\n", 0), 0u) << help.output;
  for (const char* option : {"--from=ENCODING", "--to=ENCODING", "--dos", "--help", "--version"}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
  // --help wins over the rest of the line, as with GNU tools.
  EXPECT_EQ(RunCommandLine(dir, {"in.txt", "--help", "x", "y"}).output, help.output);

  RunResult version = RunCommandLine(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.errors, "");
  EXPECT_EQ(version.output.rfind("pex (Morvenix console utilities) ", 0), 0u) << version.output;
  EXPECT_NE(version.output.find("\nCopyright (C) "), std::string::npos);
  EXPECT_EQ(dir.Snapshot().size(), 0u);
}

// Files the permissions refuse, as for a user who is not root, and a write
// that fails part of the way: one line each, status 1, the old output whole.
TEST(PexCommandLineBinaryTest, RefusedFilesAndFailedWritesKeepTheOldOutput) {
  TempDir dir;
  dir.Write("in.txt", kUtf8Box);
  dir.Write("ro.txt", "old");
  chmod(dir.File("ro.txt").c_str(), 0444);
  dir.Write("secret.txt", "x");
  chmod(dir.File("secret.txt").c_str(), 0);
  std::vector<std::string> command = tests::PermissionsObeyedCommand();
  if (!command.empty() && !std::filesystem::exists(command.front())) {
    GTEST_SKIP() << "no " << command.front();
  }
  auto run = [&](const std::vector<std::string>& arguments) {
    RunOptions options;
    options.directory = dir.path();
    std::string binary = PEX_BINARY;
    if (!command.empty()) {
      binary = command.front();
      options.arguments.assign(command.begin() + 1, command.end());
      options.arguments.push_back(PEX_BINARY);
    }
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    return RunBinary(binary, options);
  };
  RunResult result = run({"in.txt", "ro.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "pex: ro.txt: Permission denied\n");
  EXPECT_EQ(dir.Read("ro.txt"), "old");
  result = run({"secret.txt", "out.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "pex: secret.txt: Permission denied\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));

  // A write past a file size limit fails as on a full disk.
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "═║ x\n";
  dir.Write("big.txt", big);
  dir.Write("out.txt", "old");
  {
    tests::FileSizeLimit limit(1000);
    result = RunCommandLine(dir, {"big.txt", "out.txt"});
  }
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "pex: out.txt: File too large\n");
  EXPECT_EQ(dir.Read("out.txt"), "old");
  // UTF-8 shrinks: an output that fits is written, though its input would not.
  std::string shrinking;
  for (int i = 0; i < 1000; ++i) shrinking += "═══\n";
  dir.Write("shrinking.txt", shrinking);
  {
    tests::FileSizeLimit limit(8000);
    result = RunCommandLine(dir, {"shrinking.txt", "small.txt"});
  }
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(dir.Read("small.txt").size(), 4000u);
  std::filesystem::remove(dir.File("shrinking.txt"));
  std::filesystem::remove(dir.File("small.txt"));
  EXPECT_EQ(dir.Snapshot().size(), 5u) << "no unfinished file left";
}

// A failed write says so in one line: status 1 for an output file by its
// name, 74 for standard output (the help and the version too), as for every
// program.
TEST(PexCommandLineBinaryTest, FullDeviceEndsWithItsStatus) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  struct Device {
    const char* command;  // run by the shell in the test's directory
    int status;
    const char* errors;
  };
  const Device cases[] = {
      {"\"$0\" in.txt /dev/full", 1, "pex: /dev/full: No space left on device\n"},
      {"\"$0\" in.txt - > /dev/full", 74,
       "pex: cannot write standard output: No space left on device\n"},
      {"\"$0\" in.txt > /dev/full", 74,
       "pex: cannot write standard output: No space left on device\n"},
      {"\"$0\" - - < in.txt > /dev/full", 74,
       "pex: cannot write standard output: No space left on device\n"},
      {"\"$0\" --help > /dev/full", 74,
       "pex: cannot write standard output: No space left on device\n"},
      {"\"$0\" --version > /dev/full", 74,
       "pex: cannot write standard output: No space left on device\n"},
  };
  TempDir dir;
  dir.Write("in.txt", kUtf8Box);
  for (const Device& c : cases) {
    RunResult result = RunBinary("/bin/sh", {.arguments = {"-c", c.command, PEX_BINARY},
                                             .environment = {},
                                             .input = "",
                                             .directory = dir.path()});
    EXPECT_EQ(result.status, c.status) << c.command;
    EXPECT_EQ(result.errors, c.errors) << c.command;
  }
}

}  // namespace
}  // namespace morvenix
