// SPDX-License-Identifier: MIT
#include "services/windows/command_tail.h"

#include <windows.h>

#include "services/windows/wide_text.h"

namespace morvenix {

std::string HostTailBytes(std::string_view utf8) {
  std::string path(utf8);
  bool kept = false;    // within a word in the system's own form
  bool quoted = false;  // within quotes, where a blank ends no word
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    // A name in the system's own form is taken as typed: it has no "/".
    if (i == 0 || (!quoted && (path[i - 1] == ' ' || path[i - 1] == '\t')) || path[i - 1] == '"') {
      const std::string_view rest = std::string_view(path).substr(i);
      kept = kept || rest.starts_with("\\\\?\\") || rest.starts_with("\\\\.\\");
    }
    if (c == '"') {
      quoted = !quoted;
      if (!quoted) kept = false;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      kept = false;
    } else if (c == '\\' && !kept) {
      path[i] = '/';
    }
  }
  return path;
}

std::wstring_view CommandTail(std::wstring_view line) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == L'"') {
    std::size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  }
  // The name goes on to the first blank, also past a closing quote, as
  // Windows' own parsing of the program's name takes it, or to a "/", where
  // DOS ended it: `vor/CLOCK` has the tail "/CLOCK".
  while (i < line.size() && line[i] != L' ' && line[i] != L'\t' && line[i] != L'/') ++i;
  if (i < line.size() && line[i] == L'/') return line.substr(i);
  while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
  return line.substr(i);
}

std::vector<std::wstring> SplitArguments(std::wstring_view tail) {
  std::vector<std::wstring> arguments;
  std::size_t i = 0;
  for (;;) {
    while (i < tail.size() && (tail[i] == L' ' || tail[i] == L'\t')) ++i;
    if (i == tail.size()) return arguments;
    std::wstring argument;
    bool quoted = false;
    while (i < tail.size() && (quoted || (tail[i] != L' ' && tail[i] != L'\t'))) {
      std::size_t backslashes = 0;
      while (i < tail.size() && tail[i] == L'\\') {
        ++backslashes;
        ++i;
      }
      if (i < tail.size() && tail[i] == L'"') {
        argument.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          argument += L'"';
        } else if (quoted && i + 1 < tail.size() && tail[i + 1] == L'"') {
          argument += L'"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        argument.append(backslashes, L'\\');
        if (i < tail.size() && (quoted || (tail[i] != L' ' && tail[i] != L'\t'))) {
          argument += tail[i++];
        }
      }
    }
    arguments.push_back(argument);
  }
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments;
  for (const std::wstring& argument : SplitArguments(CommandTail(GetCommandLineW()))) {
    arguments.push_back(Narrow(argument));
  }
  return arguments;
}

}  // namespace morvenix
