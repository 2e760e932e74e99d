// SPDX-License-Identifier: MIT
// Standard output and standard error on Windows. On a console the bytes are
// printed text (console_text.h): each code page 437 byte as its glyph (CR,
// LF and BEL act) in the normal colour; into a file or a pipe they are the
// bytes the programs make, buffered.
#ifndef MORVENIX_SERVICES_WINDOWS_HANDLE_OUTPUT_H_
#define MORVENIX_SERVICES_WINDOWS_HANDLE_OUTPUT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "services/text.h"
#include "services/windows/console_only.h"
#include "services/windows/console_text.h"

namespace morvenix {

class HandleOutput {
 public:
  // One of STD_OUTPUT_HANDLE and STD_ERROR_HANDLE.
  explicit HandleOutput(std::uint32_t which);

  // True when the handle is a console (the output is not redirected).
  bool is_console() const { return console_; }
  // Writes or buffers `bytes`; false once a write has failed, after which
  // nothing more is written.
  bool Write(std::string_view bytes);
  // Writes what is buffered; false when that, or an earlier write, failed.
  bool Flush();
  // The system's words for the failure.
  Text FailureReason() const;
  // Whether the failed write met a reader that had closed its end.
  bool ReaderLeft() const;

 private:
  bool WriteBytes(std::string_view bytes);

  void* handle_ = nullptr;
  bool console_ = false;
  ConsoleText text_;
  std::string pending_;
  std::uint32_t error_ = 0;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_HANDLE_OUTPUT_H_
