// File names by the DOS rules the programs were written for: the parts of a
// name and the wildcards. Pure text work; nothing here looks at a disk.
#ifndef MORVENIX_SERVICES_FILE_NAMES_H_
#define MORVENIX_SERVICES_FILE_NAMES_H_

#include <string_view>

namespace morvenix {

struct NameParts {
  std::string_view directory;  // up to and with the last "/"; empty for none
  std::string_view last;       // after the last "/": the whole name for none
};

// Splits a name at its last "/".
NameParts SplitName(std::string_view name);

// True when `name` matches the DOS wildcard `pattern` ("?" one character,
// "*" any run of them), without regard to the case of ASCII letters. As in
// DOS, "NAME.*" also matches NAME without an extension, so "*.*" matches
// every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_FILE_NAMES_H_
