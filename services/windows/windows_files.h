// SPDX-License-Identifier: MIT
// The files on Windows: names by their UTF-16 text (the host bytes are its
// UTF-8), the existence test on the file system's own case rule, and
// outputs written as a redirection would allow, never more: a device or a
// pipe (NUL, CON) directly; a file the user may not write (read-only, or by
// its ACL) refused with the system's message; a replacement written beside
// the old file under a hidden name, flushed and put in its place with
// ReplaceFileW, which keeps the old file's attributes, ACL and streams; a new
// file written under a hidden name and renamed. A failure or Ctrl-C leaves
// the old file and no hidden one. Standard output is written directly.
#ifndef MORVENIX_SERVICES_WINDOWS_WINDOWS_FILES_H_
#define MORVENIX_SERVICES_WINDOWS_WINDOWS_FILES_H_

#include <memory>

#include "services/files.h"
#include "services/windows/files_only.h"

namespace morvenix {

std::unique_ptr<FileSystem> NewWindowsFileSystem();

// Removes the hidden file of every output not yet committed. Safe to call
// from another thread while the output is written.
void RemoveUnfinishedFiles();
// The same for a process that is ending without running the outputs'
// destructors (Ctrl-C's handler): no hidden file is made after it, since
// the next one waits for the end.
void EndFileWrites();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_WINDOWS_WINDOWS_FILES_H_
