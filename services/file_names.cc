// SPDX-License-Identifier: MIT
#include "services/file_names.h"

#include <algorithm>

#include "services/cp437.h"
#include "services/utf8.h"

namespace morvenix {
namespace {

// The length of the character at the start of `bytes` as the decoder takes
// it: a whole valid UTF-8 sequence, else one byte.
std::size_t CharacterLength(std::string_view bytes) {
  // A length of 0 marks bytes that start no valid sequence; counting them as 1 keeps the callers'
  // loops moving.
  return std::max<std::size_t>(Utf8SequenceLength(bytes), 1);
}

bool GlobMatch(std::string_view p, std::string_view n) {
  // Iterative matching with one backtrack point for the last "*".
  std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '?') {
      ++pi;
      ni += CharacterLength(n.substr(ni));
    } else if (pi < p.size() && p[pi] != '*' && UpperChar(p[pi]) == UpperChar(n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      // The star stands for nothing at first; mark is where the text it covers ends.
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      // The last star takes one more character and the rest of the pattern starts over: for "*ab"
      // against "aab", b fails on the second a, so the star takes the first.
      pi = star + 1;
      mark += CharacterLength(n.substr(mark));
      ni = mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The name is used up, so a "?" or letter still left in the pattern fails.
  return pi == p.size();
}

}  // namespace

FileName::FileName(std::string_view text_in) : text(text_in), host_bytes(Cp437ToUtf8(text_in)) {}

FileName FileName::FromHostPath(std::string host_path) {
  // Converted before host_path is moved from; the original bytes are kept because the conversion
  // can lose characters to "?".
  Text text = Utf8ToCp437(host_path);
  return FileName(std::move(text), std::move(host_path));
}

std::string HostPrefix(std::string_view host, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < characters && at < host.size(); ++i) {
    at += CharacterLength(host.substr(at));
  }
  return std::string(host.substr(0, at));
}

NameParts SplitName(std::string_view name) {
  // The slash stays with the first part: "a/b" splits into "a/" and "b".
  std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (GlobMatch(pattern, name)) return true;
  // "ab.*" also matches the dotless "ab", by trying "ab" alone.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

}  // namespace morvenix
