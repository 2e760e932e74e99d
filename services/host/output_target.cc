// SPDX-License-Identifier: MIT
#include "services/host/output_target.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "services/file_names.h"
#include "services/host/file_calls.h"

namespace morvenix {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// This process's open descriptors; the first 1024 where the system cannot
// list them.
std::vector<int> OwnDescriptors() {
  std::vector<int> fds;
  if (ListOwnDescriptors(fds)) return fds;
  for (int fd = 0; fd < 1024; ++fd) fds.push_back(fd);
  return fds;
}

// Whether the kernel's way to the file crosses a magic link of /proc (a
// descriptor's entry, which stands for the open file itself). Where the
// kernel cannot tell, only names under /dev and /proc count.
bool ThroughMagicLink(const std::string& path) {
  if (std::optional<bool> crosses = CrossesMagicLink(path)) return *crosses;
  return path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
}

// The lowest descriptor of this process open for writing on `st`'s file,
// else -1; `read_back` tells whether one is open for reading.
int OwnWriter(const struct stat& st, bool& read_back) {
  int writer = -1;
  read_back = false;
  for (int fd : OwnDescriptors()) {
    struct stat other {};
    if (fstat(fd, &other) != 0 || !SameFile(st, other)) continue;
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || IsPlaceOnly(flags)) continue;
    int access = flags & O_ACCMODE;
    if (access != O_WRONLY) read_back = true;
    if (access != O_RDONLY && (writer < 0 || fd < writer)) writer = fd;
  }
  return writer;
}

}  // namespace

HostError OpenOutputTarget(const std::string& path, OutputTarget& target) {
  target = OutputTarget{};
  if (path.empty()) return HostError{ENOENT};
  // `>` into "name/" is refused by the kernel as a directory, whatever
  // "name" is; that open creates nothing.
  if (path.back() == '/') {
    FileDescriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
    return fd.valid() ? HostError{EISDIR} : HostError::Last();
  }
  FileDescriptor where(OpenPlace(path.c_str(), 0));
  if (!where.valid()) {
    if (errno != ENOENT) return HostError::Last();
    // Nothing there, or a link to nothing (whose target `>` would make).
    FileDescriptor link(OpenPlace(path.c_str(), O_NOFOLLOW));
    struct stat st {};
    target.through_link = link.valid() && fstat(link.get(), &st) == 0 && S_ISLNK(st.st_mode);
    return HostError{};
  }
  struct stat st {};
  if (fstat(where.get(), &st) != 0) return HostError::Last();
  if (S_ISDIR(st.st_mode)) return HostError{EISDIR};
  struct stat own {};
  FileDescriptor name(OpenPlace(path.c_str(), O_NOFOLLOW));
  target.through_link = !name.valid() || fstat(name.get(), &own) != 0 || S_ISLNK(own.st_mode);

  if (ThroughMagicLink(path)) {
    int writer = OwnWriter(st, target.read_back);
    if (writer >= 0) {
      target.kind = OutputTarget::Kind::kDescriptor;
      target.fd.Reset(fcntl(writer, F_DUPFD_CLOEXEC, 3));
      if (!target.fd.valid()) return HostError::Last();
      target.st = st;
      return HostError{};
    }
  }
  // As `>` opens it: with O_CREAT, so that fs.protected_regular and
  // fs.protected_fifos are judged, but without O_TRUNC.
  target.fd.Reset(open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
  if (!target.fd.valid()) return HostError::Last();
  if (fstat(target.fd.get(), &target.st) != 0) return HostError::Last();
  if (S_ISREG(target.st.st_mode)) {
    target.kind = OutputTarget::Kind::kRegular;
    return HostError{};
  }
  target.kind = OutputTarget::Kind::kDevice;
  bool read_back = false;
  (void)OwnWriter(target.st, read_back);
  target.read_back = read_back;
  return HostError{};
}

std::string DirectoryOf(const std::string& path) {
  std::string directory(SplitName(path).directory);
  return directory.empty() ? std::string(".") : directory;
}

std::string HiddenName(const std::string& directory, std::string_view base, unsigned long& seed) {
  seed = seed * 6364136223846793005UL + 1442695040888963407UL;
  char suffix[9];
  for (int i = 0; i < 8; ++i)
    suffix[i] = "0123456789abcdefghijklmnopqrstuv"[(seed >> (i * 5 + 20)) & 31];
  suffix[8] = '\0';
  // Names stay well inside the usual 255-byte limit.
  return directory + "." + std::string(base.substr(0, 200)) + "." + suffix + "~";
}

unsigned long HiddenNameSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
}

}  // namespace morvenix
