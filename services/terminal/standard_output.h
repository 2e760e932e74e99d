// SPDX-License-Identifier: MIT
// Standard output on the host: file descriptor 1. When it is the terminal its
// bytes are shown at the cursor as glyphs; when it is redirected (a file, a
// pipe) they are buffered and written as they are, or as UTF-8 with LF line
// ends where the program asks for that (unix_text.h).
#ifndef MORVENIX_SERVICES_TERMINAL_STANDARD_OUTPUT_H_
#define MORVENIX_SERVICES_TERMINAL_STANDARD_OUTPUT_H_

#include <cerrno>
#include <string>
#include <string_view>

#include "services/posix/host_error.h"
#include "services/terminal/screen.h"
#include "services/terminal/terminal_only.h"
#include "services/text.h"
#include "services/unix_text.h"

namespace morvenix {

class StandardOutput {
 public:
  // `terminal` says whether descriptor 1 is a terminal; shown output follows
  // the cursor of `screen`. `format` is that of redirected output.
  StandardOutput(Screen& screen, bool terminal, OutputFormat format = OutputFormat::kDos)
      : screen_(screen), terminal_(terminal), unix_(format == OutputFormat::kUnix) {}

  // Writes or buffers `bytes`; false once a write has failed, after which
  // nothing more is written.
  bool Write(std::string_view bytes);
  // Writes what is buffered; false when that (or an earlier write) failed.
  bool Flush();
  // Why the failed write failed ("No space left on device").
  Text FailureReason() const;
  // Whether the failed write met a closed pipe.
  bool ReaderLeft() const { return error_.code == EPIPE; }
  // What was shown on the terminal since the last line end (a prompt), to
  // draw it again; empty when standard output is redirected.
  const std::string& open_line() const { return open_line_; }
  // The echo of a typed line ended the terminal's line.
  void LineEnded() { open_line_.clear(); }

 private:
  // Shows `bytes` at the cursor on the terminal.
  bool Show(std::string_view bytes);

  Screen& screen_;
  const bool terminal_;
  const bool unix_;
  UnixTextEncoder unix_text_;
  std::string pending_;
  std::string open_line_;
  HostError error_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_TERMINAL_STANDARD_OUTPUT_H_
