// SPDX-License-Identifier: MIT
#include "services/terminal/terminal_info.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "services/posix/file_descriptor.h"
#include "services/text.h"

namespace morvenix {
namespace {

// Turns environment variables and compiled terminfo files into answers about colour depth and
// character set. ReadTerminalEnvironment copies the variables into a TerminalEnvironment; its
// methods then build the directory list, try the files for the terminal type in turn and judge the
// colour count that the parser finds. Nothing is cached, so each Monochrome or Colourless call
// searches the disk again. An empty variable counts as unset throughout, and a missing entry stays
// distinct from an entry without colours.
constexpr int kLegacyMagic = 0432;
constexpr int kExtendedNumberMagic = 01036;
// Index of "colors" among the numeric capabilities.
constexpr int kColoursIndex = 13;
constexpr const char* kSystemDirectories[] = {"/etc/terminfo", "/lib/terminfo",
                                              "/usr/share/terminfo"};
// Far above any real entry; a bigger file is no terminfo entry.
constexpr std::size_t kLargestEntry = 1 << 16;

// Little-endian and sign-extended whatever the host's byte order: bytes FF FF give -1, 08 00 give
// 8. The caller must have checked that at + 1 lies inside `bytes`.
int Short(std::string_view bytes, std::size_t at) {
  auto low = static_cast<unsigned char>(bytes[at]);
  auto high = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

// The 32-bit counterpart of Short, built from the highest byte down; the caller checks that four
// bytes are there.
long Long(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<std::int32_t>(value);
}

// Gives the whole file or nothing: a read error or a size above kLargestEntry discards what was
// already read, so that a truncated entry never reaches the parser. An empty file counts as
// absent.
std::optional<std::string> ReadSmallFile(const std::string& path) {
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A negative n must be tested first, since the cast would turn it into a huge size.
    if (n <= 0 || bytes.size() + static_cast<std::size_t>(n) > kLargestEntry) {
      if (n != 0) bytes.clear();
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

std::string Variable(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::optional<int> ParseTerminfoColours(std::string_view entry) {
  constexpr std::size_t kHeader = 12;
  if (entry.size() < kHeader) return std::nullopt;
  int magic = Short(entry, 0);
  if (magic != kLegacyMagic && magic != kExtendedNumberMagic) return std::nullopt;
  std::size_t number_size = magic == kLegacyMagic ? 2 : 4;
  int names = Short(entry, 2), booleans = Short(entry, 4), numbers = Short(entry, 6);
  // A negative count would wrap to a huge offset once cast to size_t.
  if (names < 0 || booleans < 0 || numbers < 0) return std::nullopt;
  // With 10 bytes of names and 3 booleans the sum is 25, padded to 26; in the legacy format the
  // colour count then lies at 26 + 13 * 2 = 52.
  std::size_t at = kHeader + static_cast<std::size_t>(names) + static_cast<std::size_t>(booleans);
  // The numbers start on an even offset.
  if (at % 2 != 0) ++at;
  // Checks the whole number table at once, which also covers the single read below.
  if (at + static_cast<std::size_t>(numbers) * number_size > entry.size()) return std::nullopt;
  if (numbers <= kColoursIndex) return -1;
  at += kColoursIndex * number_size;
  long colours = number_size == 2 ? Short(entry, at) : Long(entry, at);
  // -1 marks an absent capability, -2 a cancelled one.
  return colours < 0 ? -1 : static_cast<int>(std::min<long>(colours, 1 << 24));
}

std::vector<std::string> TerminfoDirectories(const char* terminfo, const char* home,
                                             const char* terminfo_dirs) {
  std::vector<std::string> directories;
  if (Set(terminfo)) directories.emplace_back(terminfo);
  if (Set(home)) directories.push_back(std::string(home) + "/.terminfo");
  bool system_added = false;
  // Adds the system directories at most once, at the place where they are first asked for.
  // "/a::/b" gives /a, the three system directories, then /b, and the call after the loop adds
  // nothing.
  auto add_system = [&] {
    if (system_added) return;
    system_added = true;
    for (const char* d : kSystemDirectories) directories.emplace_back(d);
  };
  if (Set(terminfo_dirs)) {
    std::string_view list = terminfo_dirs;
    while (true) {
      std::size_t colon = list.find(':');
      std::string_view part = list.substr(0, colon);
      if (part.empty()) {
        add_system();
      } else {
        directories.emplace_back(part);
      }
      // Tested after the part is handled, so that a list ending in a colon still yields its last,
      // empty element.
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  add_system();
  return directories;
}

std::optional<int> TerminfoColours(std::string_view term,
                                   const std::vector<std::string>& directories) {
  // The name becomes a path component, so one that could lead out of the searched directories is
  // refused.
  if (term.empty() || term.find('/') != std::string_view::npos || term == "." || term == "..") {
    return std::nullopt;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  auto first = static_cast<unsigned char>(term[0]);
  std::string letter(1, term[0]);
  // The first character's code in hex: "xterm" is looked for under x and then under 78.
  std::string hashed{kHex[first >> 4], kHex[first & 15]};
  for (const std::string& directory : directories) {
    for (const std::string& sub : {letter, hashed}) {
      std::optional<std::string> entry =
          ReadSmallFile(directory + "/" + sub + "/" + std::string(term));
      if (!entry) continue;
      std::optional<int> colours = ParseTerminfoColours(*entry);
      // Tests for presence, not value: a valid entry without colours (-1) ends the search, while a
      // malformed one lets it go on.
      if (colours) return colours;
    }
  }
  return std::nullopt;
}

bool MonochromeTerminal(const char* term, const std::vector<std::string>& directories) {
  if (!Set(term) || std::string_view(term) == "dumb") return true;
  std::optional<int> colours = TerminfoColours(term, directories);
  return colours && *colours < 8;
}

// Stricter than MonochromeTerminal: an entry with 4 colours is monochrome but not colourless. An
// unset or empty `term` gives true without a lookup, and "dumb" is looked up like any other name.
bool ColourlessTerminal(const char* term, const std::vector<std::string>& directories) {
  if (!Set(term)) return true;
  std::optional<int> colours = TerminfoColours(term, directories);
  return colours && *colours <= 0;
}

bool TrueColourTerminal(const char* colorterm) {
  if (!Set(colorterm)) return false;
  std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit";
}

bool Utf8Locale(const char* lc_all, const char* lc_ctype, const char* lang) {
  // The first variable set decides alone: LC_ALL=C gives false even when LANG names a UTF-8
  // locale.
  const char* name = Set(lc_all) ? lc_all : Set(lc_ctype) ? lc_ctype : Set(lang) ? lang : nullptr;
  if (name == nullptr) return false;
  std::string folded;
  // Folding case and dropping '-' and '_' makes the spellings of the charset equal, and a modifier
  // from '@' on is ignored: "de_DE.UTF-8@euro" becomes "dede.utf8".
  for (const char* p = name; *p != '\0' && *p != '@'; ++p) {
    if (*p != '-' && *p != '_') folded += LowerChar(*p);
  }
  std::size_t dot = folded.find('.');
  return dot != std::string::npos && folded.substr(dot + 1) == "utf8";
}

bool TerminalEnvironment::Monochrome() const {
  return MonochromeTerminal(
      term.c_str(), TerminfoDirectories(terminfo.c_str(), home.c_str(), terminfo_dirs.c_str()));
}

bool TerminalEnvironment::Colourless() const {
  return ColourlessTerminal(
      term.c_str(), TerminfoDirectories(terminfo.c_str(), home.c_str(), terminfo_dirs.c_str()));
}

TerminalEnvironment ReadTerminalEnvironment() {
  TerminalEnvironment environment;
  environment.term = Variable("TERM");
  environment.terminfo = Variable("TERMINFO");
  environment.home = Variable("HOME");
  environment.terminfo_dirs = Variable("TERMINFO_DIRS");
  environment.utf8 = Utf8Locale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
  environment.true_colour = TrueColourTerminal(getenv("COLORTERM"));
  return environment;
}

}  // namespace morvenix
