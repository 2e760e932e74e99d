// SPDX-License-Identifier: MIT
// File names by the DOS rules the programs were written for: the parts of a
// name, the wildcards and the case rule, and the name as the user gave it.
// Pure text work; nothing here looks at a disk.
#ifndef MORVENIX_SERVICES_FILE_NAMES_H_
#define MORVENIX_SERVICES_FILE_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "services/text.h"

namespace morvenix {

// A file name as the programs hold it: the code page 437 text they show and
// work with, and the host's bytes for it, which are what the file system
// gets. A name typed or given as an argument keeps the bytes it arrived in,
// so that a character code page 437 lacks (shown as "?") still names its own
// file, and is neither a wildcard nor another file's character.
// Nothing converts to it by itself: a std::string may hold either code page
// 437 text or host bytes, and which one it is has to be said.
struct FileName {
  // A name the program made, or one whose bytes are not known, given as code
  // page 437 text: the host bytes are its characters in UTF-8.
  explicit FileName(std::string_view text_in);
  // A name whose text and host bytes are both known (a typed line, a part of
  // the command line).
  explicit FileName(Text text_in, std::string host_bytes_in)
      : text(std::move(text_in)), host_bytes(std::move(host_bytes_in)) {}

  // A path as the host gives it (an argument, a temporary directory): the
  // bytes kept as they are, the text decoded from them as UTF-8.
  static FileName FromHostPath(std::string host_path);

  Text text;               // code page 437, as shown
  std::string host_bytes;  // the bytes for the file system
};

// The first `characters` characters of the host bytes `host`, counted as
// Utf8ToCp437 counts them (a valid UTF-8 sequence is one, any other byte
// one): the bytes a decoded text cut to that length came from.
std::string HostPrefix(std::string_view host, std::size_t characters);

struct NameParts {
  std::string_view directory;  // up to and with the last "/"; empty for none
  std::string_view last;       // after the last "/": the whole name for none
};

// Splits a name at its last "/".
NameParts SplitName(std::string_view name);

// True when `name` matches the DOS wildcard `pattern` ("?" one character,
// "*" any run of them), without regard to the case of ASCII letters. Both are
// host bytes: "?" takes one whole UTF-8 character. As in DOS, "NAME.*" also
// matches NAME without an extension, so "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_FILE_NAMES_H_
