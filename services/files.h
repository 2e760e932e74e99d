// Files: the existence test with DOS name rules, and up to 15 numbered
// channels of line-oriented text files.
//
// Names are code page 437 texts; they reach the file system encoded as UTF-8,
// relative to the current directory. A name that matches no file exactly
// means a file of the same directory whose name differs only in case.
#ifndef MORVENIX_SERVICES_FILES_H_
#define MORVENIX_SERVICES_FILES_H_

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "services/text.h"

namespace morvenix {

// -1 when the name matches an existing file that is not a directory, 0
// otherwise (the empty name, a name that cannot be looked up). "?" and "*" in
// the last part of the name are DOS wildcards; "*.*" matches every file.
Integer FileExists(std::string_view name);

// The host path of the file a name means: the exact name when it exists, else
// the one entry of its directory that differs only in case, else the exact
// name (for creating). No wildcards. Empty for a name with a NUL byte, which
// no host path can hold.
std::string HostPath(std::string_view name);

// True when `name` matches the DOS wildcard `pattern`, without regard to the
// case of ASCII letters.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Numbered channels 1 to 15, each closed or open on one file for input or for
// output. Every failure leaves the channel as it was and is not reported, as
// the programs test beforehand (FileExists, AtEnd).
class Channels {
 public:
  static constexpr int kCount = 15;

  Channels() = default;
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;
  ~Channels() { CloseAll(); }

  // Opens an existing file for reading from its first byte.
  void OpenInput(std::string_view name, int channel);
  // Creates the file, or empties it when it exists, for writing.
  void OpenOutput(std::string_view name, int channel);
  // -1 when nothing is left to read (and on a closed channel), else 0.
  Integer AtEnd(int channel);
  // The next line: bytes up to a CR, which is consumed with a LF right after
  // it. A lone LF and the byte 26 are ordinary bytes; the end of the file ends
  // the last line. Empty on a closed channel or at the end.
  Text ReadLine(int channel);
  // The text and CR LF, written through to the file before returning; nothing
  // on a closed channel.
  void PrintLine(int channel, std::string_view text);
  // Closes every open channel, 15 down to 1.
  void CloseAll();

 private:
  struct Channel {
    std::FILE* file = nullptr;
    bool input = false;
  };
  Channel* Open(int channel, bool input);

  std::array<Channel, kCount> channels_{};
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_FILES_H_
