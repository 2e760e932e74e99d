// SPDX-License-Identifier: MIT
// The files of a POSIX host: the primitives under the DOS rules of files.h,
// with whole files read and written by stream_file.h.
//
// A name reaches the file system as its host bytes, relative to the current
// directory.
#ifndef MORVENIX_SERVICES_HOST_POSIX_FILES_H_
#define MORVENIX_SERVICES_HOST_POSIX_FILES_H_

#include <memory>

#include "services/files.h"
#include "services/host/process_only.h"

namespace morvenix {

std::unique_ptr<FileSystem> NewPosixFileSystem();

// The same file system's look-ups (KindOf, ListDirectory, and so FileExists
// and the DOS rules of names) alone: every opening and creating fails
// ("Operation not supported") and touches nothing. A program linked with
// this and not NewPosixFileSystem carries none of the code that writes files.
std::unique_ptr<FileSystem> NewPosixLookUps();

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_POSIX_FILES_H_
