// The files of a POSIX host: names as typed mapped onto host paths, the
// existence test with DOS rules, and whole files read and written by
// stream_file.h.
//
// A name reaches the file system as its host bytes, relative to the current
// directory. When no file has that exact name, the entry of the same
// directory whose name differs only in the case of its ASCII letters is the
// one meant, the first in byte order when several do.
#ifndef MORVENIX_SERVICES_HOST_POSIX_FILES_H_
#define MORVENIX_SERVICES_HOST_POSIX_FILES_H_

#include <memory>
#include <string>
#include <string_view>

#include "services/files.h"
#include "services/host/host_only.h"

namespace morvenix {

std::unique_ptr<FileSystem> NewPosixFileSystem();

// The host path of the file a name means: the exact name when it exists, else
// the first entry of its directory in byte order that differs only in case,
// else the exact name (for creating). No wildcards. Empty for a name with a
// NUL byte, which no host path can hold.
std::string HostPath(const FileName& name);

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_HOST_POSIX_FILES_H_
