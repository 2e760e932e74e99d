// SPDX-License-Identifier: MIT
// Text for the files of today's Unix systems: the programs' code page 437
// bytes with CR LF line ends made into UTF-8 with LF line ends, as they are
// written, for a standard output that asks for it.
#ifndef MORVENIX_SERVICES_UNIX_TEXT_H_
#define MORVENIX_SERVICES_UNIX_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace morvenix {

// The form of what a program prints to a redirected standard output.
enum class OutputFormat {
  kDos,   // code page 437 with CR LF, the bytes as the programs make them
  kUnix,  // UTF-8 with LF
};

// The format a setting names: "dos" or "unix", in any case; none for any
// other text.
std::optional<OutputFormat> ParseOutputFormat(std::string_view name);

// Code page 437 into UTF-8 with LF line ends, in pieces of any size.
class UnixTextEncoder {
 public:
  // Appends `cp437` to `out`: codes 128 to 255 as their characters (255 the
  // no-break space), ASCII and the control codes as they are, each CR LF as
  // LF. A CR that ends the piece waits for the next one to show whether its
  // LF follows.
  void Append(std::string_view cp437, std::string& out);
  // Appends a CR still waiting (a lone CR stays a CR).
  void End(std::string& out);

 private:
  bool cr_ = false;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_UNIX_TEXT_H_
