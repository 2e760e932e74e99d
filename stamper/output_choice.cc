// SPDX-License-Identifier: MIT
#include "stamper/output_choice.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "services/process.h"
#include "services/text.h"

namespace morvenix {

OutputFormat VorOutputFormat() {
  const char* value = std::getenv("VOR_OUTPUT");
  if (value == nullptr || *value == '\0') return OutputFormat::kDos;
  std::optional<OutputFormat> format = ParseOutputFormat(value);
  if (format.has_value()) return *format;
  // The value may hold anything: no control byte of it reaches a terminal.
  std::string warning = std::string(ProgramName()) + ": VOR_OUTPUT='" + Printable(value) +
                        "' is neither 'unix' nor 'dos'; it is ignored\n";
  std::fputs(warning.c_str(), stderr);
  return OutputFormat::kDos;
}

}  // namespace morvenix
