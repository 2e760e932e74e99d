// SPDX-License-Identifier: MIT
#include "services/unix_text.h"

#include "services/cp437.h"

namespace morvenix {

// Reads the name of an output format and turns code page 437 output into UTF-8, with one flag
// carrying a held CR between calls. After the last Append, End must run or a final CR is lost.
std::optional<OutputFormat> ParseOutputFormat(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "dos") return OutputFormat::kDos;
  if (lower == "unix") return OutputFormat::kUnix;
  return std::nullopt;
}

void UnixTextEncoder::Append(std::string_view cp437, std::string& out) {
  for (char c : cp437) {
    if (cr_) {
      cr_ = false;
      if (c == '\n') {
        out += '\n';
        continue;
      }
      // In CR CR LF the first CR is written here and the second then held.
      out += '\r';
    }
    auto b = static_cast<unsigned char>(c);
    if (b == '\r') {
      cr_ = true;
    } else if (b < 0x80) {
      out += c;
    } else {
      out += Cp437ToUtf8(std::string_view(&c, 1));
    }
  }
}

void UnixTextEncoder::End(std::string& out) {
  if (cr_) out += '\r';
  cr_ = false;
}

}  // namespace morvenix
