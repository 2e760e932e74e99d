// SPDX-License-Identifier: MIT
// Printed text on a console, the one way every program and every output
// that is a console (standard output, standard error, an output named CON)
// writes it: as characters with WriteConsoleW, whatever the console's code
// page, in the normal colour (attribute 7). The attribute found is put back
// when the last writer ends, or by Ctrl-C's handler (console_guard.h).
#ifndef MORVENIX_SERVICES_WINDOWS_CONSOLE_TEXT_H_
#define MORVENIX_SERVICES_WINDOWS_CONSOLE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "services/windows/windows_only.h"

namespace morvenix {

// True when `handle` is a console's screen buffer.
bool IsConsoleOutput(void* handle);

// Code page 437 text as a console shows it: every byte as its glyph, except
// CR, LF and BEL, which act.
std::wstring PrintedGlyphs(std::string_view cp437);

// The bytes of a file written to a console, as the file's own text: valid
// UTF-8 as its characters, every other byte as its code page 437 glyph; CR,
// LF, TAB and BEL act, other control bytes show as their glyphs. A character
// cut at the end of `bytes` is kept in `carry` for the next call (and shown
// byte by byte when `last`).
std::wstring FileTextGlyphs(std::string_view bytes, std::string& carry, bool last);

// One writer of printed text on the console `handle` (not owned).
class ConsoleText {
 public:
  explicit ConsoleText(void* handle) : handle_(handle) {}
  ~ConsoleText();
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

  // Writes `text` at the cursor in attribute 7: 0, or the system's error
  // code for the failure.
  std::uint32_t Write(std::wstring_view text);

 private:
  void* handle_;
  bool coloured_ = false;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_CONSOLE_TEXT_H_
