// SPDX-License-Identifier: MIT
// The last words of a program that std::terminate ends (an exception that
// nothing caught: a fault of the program, never a correct run), in the words
// of the C++ runtime's own verbose handler, whose place this takes, with the
// exception's type by its mangled name. The runtime's handler would demangle
// the name, and the demangler it brings along is the largest piece of a
// statically linked C++ runtime: some 50 KiB of code, tables to relocate and
// library functions to bind at every start of every program. Linked into the
// programs as an object (services/posix/CMakeLists.txt), so that the
// runtime's handler is never pulled in.
#include <cxxabi.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace {

// Async-signal-safe, and no allocation: the end may come from a failed one.
void Say(const char* text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); }

}  // namespace

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static bool terminating = false;
  if (terminating) {
    Say("terminate called recursively\n");
    std::abort();
  }
  terminating = true;
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) {
    Say("terminate called without an active exception\n");
    std::abort();
  }
  Say("terminate called after throwing an instance of '");
  Say(type->name());
  Say("'\n");
  try {
    throw;
  } catch (const std::exception& exception) {
    Say("  what():  ");
    Say(exception.what());
    Say("\n");
  } catch (...) {
  }
  std::abort();
}

}  // namespace __gnu_cxx
