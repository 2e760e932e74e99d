// SPDX-License-Identifier: MIT
// vor on the host. VOR_OUTPUT=unix in the environment asks for what vor
// prints to a redirected standard output as UTF-8 with LF line ends; unset,
// or dos, it is code page 437 with CR LF. Any other value is ignored with one
// warning line on standard error.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "services/process.h"
#include "services/unix_text.h"
#include "stamper/vor.h"

namespace {

morvenix::OutputFormat FormatFromEnvironment(const char* program) {
  const char* value = std::getenv("VOR_OUTPUT");
  if (value == nullptr || *value == '\0') return morvenix::OutputFormat::kDos;
  std::optional<morvenix::OutputFormat> format = morvenix::ParseOutputFormat(value);
  if (format.has_value()) return *format;
  // The value may hold anything: no control byte of it reaches a terminal.
  std::string shown;
  for (char c : std::string_view(value)) {
    auto byte = static_cast<unsigned char>(c);
    shown += byte < 32 || byte == 127 ? '?' : c;
  }
  std::string warning = std::string(program) + ": VOR_OUTPUT='" + shown +
                        "' is neither 'unix' nor 'dos'; it is ignored\n";
  std::fputs(warning.c_str(), stderr);
  return morvenix::OutputFormat::kDos;
}

// The name the program was started by, without its folder.
const char* ProgramName(const char* argv0) {
  if (argv0 == nullptr || *argv0 == '\0') return "vor";
  const char* name = argv0;
  for (const char* c = argv0; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') name = c + 1;
  }
  return *name == '\0' ? "vor" : name;
}

}  // namespace

int main(int argc, char** argv) {
  morvenix::OutputFormat format = FormatFromEnvironment(ProgramName(argc > 0 ? argv[0] : nullptr));
  return morvenix::RunOnHost(argc, argv, morvenix::Vor, format);
}
