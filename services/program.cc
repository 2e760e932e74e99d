#include "services/program.h"

#include "services/cp437.h"

namespace morvenix {

Text Context::CommandTail() const {
  std::size_t start = command_line.find_first_not_of(" \t");
  return start == Text::npos ? Text() : command_line.substr(start);
}

Text CommandLineFromArguments(int argc, const char* const* argv) {
  Text joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return Utf8ToCp437(joined);
}

int RunProgram(const std::function<void()>& program) {
  try {
    program();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

}  // namespace morvenix
