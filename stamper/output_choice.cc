// SPDX-License-Identifier: MIT
#include "stamper/output_choice.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "services/text.h"

namespace morvenix {
namespace {

OutputFormat FormatFromEnvironment(const char* program) {
  const char* value = std::getenv("VOR_OUTPUT");
  if (value == nullptr || *value == '\0') return OutputFormat::kDos;
  std::optional<OutputFormat> format = ParseOutputFormat(value);
  if (format.has_value()) return *format;
  // The value may hold anything: no control byte of it reaches a terminal.
  std::string warning = std::string(program) + ": VOR_OUTPUT='" + Printable(value) +
                        "' is neither 'unix' nor 'dos'; it is ignored\n";
  std::fputs(warning.c_str(), stderr);
  return OutputFormat::kDos;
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

OutputFormat VorOutputFormat(const char* argv0) {
  return FormatFromEnvironment(ProgramName(argv0));
}

}  // namespace morvenix
