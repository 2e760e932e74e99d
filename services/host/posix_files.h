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

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_POSIX_FILES_H_
