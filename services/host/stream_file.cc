// SPDX-License-Identifier: MIT
#include "services/host/stream_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "services/file_names.h"
#include "services/host/extended_attributes.h"
#include "services/host/output_target.h"
#include "services/host/unfinished_file.h"

namespace morvenix {
namespace {

constexpr std::size_t kWriteBehind = std::size_t{8} << 20;

std::size_t PageSize() {
  static const std::size_t size = [] {
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
  }();
  return size;
}

// The permissions a file made by `>` gets: 0666 less the umask.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

PageBuffer::PageBuffer(std::size_t size) {
  std::size_t page = PageSize();
  std::size_t wanted = size == 0 ? 1 : size;
  for (;;) {
    std::size_t mapped = (wanted + page - 1) / page * page;
    void* memory =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) {
      data_ = static_cast<char*>(memory);
      size_ = wanted;
      mapped_ = mapped;
      return;
    }
    // Under a limit of the address space: work with less.
    if (wanted <= page) return;
    wanted = std::max(page, wanted / 2);
  }
}

PageBuffer::~PageBuffer() {
  if (data_ != nullptr) munmap(data_, mapped_);
}

StreamInput::StreamInput(std::size_t buffer_size) : buffer_(buffer_size) {}

bool StreamInput::Open(const std::string& path) {
  return Adopt(buffer_.valid() ? open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC) : -1);
}

bool StreamInput::OpenStandardInput() {
  return Adopt(buffer_.valid() ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3) : -1);
}

bool StreamInput::Adopt(int fd) {
  if (!buffer_.valid()) {
    reason_ = HostError{ENOMEM}.Words();
    return false;
  }
  fd_.Reset(fd);
  if (!fd_.valid()) {
    reason_ = HostError::Last().Words();
    return false;
  }
  struct stat st {};
  if (fstat(fd_.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    reason_ = HostError{EISDIR}.Words();
    fd_.Close();
    return false;
  }
  regular_ = S_ISREG(st.st_mode);
  if (regular_) size_ = static_cast<std::size_t>(st.st_size);
  posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

bool StreamInput::Next(std::string_view& piece) {
  piece = std::string_view();
  if (!fd_.valid() || ended_) return true;
  char* data = buffer_.data();
  std::size_t capacity = buffer_.size();
  std::size_t size = 0;
  while (size < capacity) {
    ssize_t n = read(fd_.get(), data + size, capacity - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason_ = HostError::Last().Words();
      ended_ = true;
      return false;
    }
    if (n == 0) {
      ended_ = true;
      break;
    }
    size += static_cast<std::size_t>(n);
    // A pipe or a terminal gives what has been written so far: it goes on
    // at once, so that a filter keeps up with its writer.
    if (!regular_) break;
  }
  piece = std::string_view(data, size);
  return true;
}

ReplacementFile::ReplacementFile(std::size_t buffer_size, NewFileKind kind)
    : buffer_(buffer_size), kind_(kind) {}

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::Fail(HostError error) {
  if (!failure_.failed()) {
    failure_ = error;
    reason_ = error.Words();
  }
  Abandon();
  return false;
}

bool ReplacementFile::Begin(const std::string& path) {
  if (!buffer_.valid()) return Fail(HostError{ENOMEM});
  target_ = path;
  if (target_.empty()) return Fail(HostError{ENOENT});
  int descriptor = -1;
  if (HostError error = ResolveOutputTarget(target_, descriptor); error.failed())
    return Fail(error);
  if (descriptor >= 0) return BeginDirect(descriptor);
  struct stat st {};
  if (stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(HostError{EISDIR});
    if (!S_ISREG(st.st_mode)) return BeginDirect(-1);
    // What `>` would be allowed, by the process's effective ids (and ACLs).
    if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      return Fail(HostError::Last());
    }
    replaces_ = true;
    old_mode_ = st.st_mode & 07777;
    old_owner_ = st.st_uid;
    old_group_ = st.st_gid;
  }
  needs_flush_ = replaces_;
  return CreateNew();
}

bool ReplacementFile::BeginDirect(int descriptor) {
  direct_ = true;
  if (descriptor >= 0) {
    int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0) return Fail(HostError::Last());
    if ((flags & O_ACCMODE) == O_RDONLY) return Fail(HostError{EBADF});
    fd_.Reset(fcntl(descriptor, F_DUPFD_CLOEXEC, 3));
  } else {
    fd_.Reset(open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  }
  if (!fd_.valid()) return Fail(HostError::Last());
  return true;
}

bool ReplacementFile::CreateNew() {
  const std::string directory = DirectoryOf(target_);
  mode_t mode = replaces_ ? 0600 : 0666;
  if (kind_ == NewFileKind::kUnnamedWhereOffered) {
    fd_.Reset(open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd_.valid()) {
      // Naming it later goes through /proc; without /proc, a private name.
      if (access(DescriptorPath(fd_.get()).c_str(), F_OK) == 0) {
        unnamed_ = true;
        return true;
      }
      fd_.Close();
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return Fail(HostError::Last());
    }
  }
  unsigned long seed = HiddenNameSeed();
  std::string prefix(SplitName(target_).directory);
  std::string_view base = SplitName(target_).last;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = HiddenName(prefix, base, seed);
    // Watched before it exists, so that no signal finds it unwatched.
    if (!unfinished_file::Watch(name)) return Fail(HostError{ENAMETOOLONG});
    fd_.Reset(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd_.valid()) {
      temporary_ = name;
      return true;
    }
    HostError error = HostError::Last();
    unfinished_file::Forget();
    if (error.code != EEXIST) return Fail(error);
  }
  return Fail(HostError{EEXIST});
}

bool ReplacementFile::Reserve(std::size_t bytes) {
  if (!fd_.valid()) return false;
  if (direct_ || bytes == 0) return true;
  // The space is set aside past the end of the file, which keeps its size.
  if (fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) {
    reserved_ = std::max(reserved_, bytes);
    return true;
  }
  if (errno != ENOSPC) return true;
  return Fail(HostError{ENOSPC});
}

bool ReplacementFile::Submit(std::size_t size) {
  if (!fd_.valid()) return false;
  if (size == 0) return true;
  if (HostError error = WriteAll(fd_.get(), std::string_view(buffer_.data(), size));
      error.failed()) {
    return Fail(error);
  }
  written_ += size;
  // What will be flushed to disk before the rename starts on its way now,
  // while the conversion goes on, so that the flush waits for the tail only.
  if (needs_flush_ && written_ - started_ >= kWriteBehind) {
    sync_file_range(fd_.get(), static_cast<off_t>(started_),
                    static_cast<off_t>(written_ - started_), SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }
  return true;
}

void ReplacementFile::CopyAttributes() {
  if (!replaces_) {
    // A new file under a private name gets what `>` would have given it.
    if (!unnamed_) (void)!fchmod(fd_.get(), NewFileMode());
    return;
  }
  // Owner first: a change of owner clears the set-user and set-group bits.
  // Either may be refused (not the owner, a file system without them); the
  // new file then has what a new file gets.
  if (fchown(fd_.get(), old_owner_, old_group_) != 0) {
    (void)!fchown(fd_.get(), static_cast<uid_t>(-1), old_group_);
  }
  (void)!fchmod(fd_.get(), old_mode_);
  // The ACL comes with the attributes, after the mode: with an ACL the
  // mode's group bits show its mask, which must not become the group's own.
  CopyExtendedAttributes(target_, fd_.get(), old_mode_);
}

HostError ReplacementFile::PutInPlace() {
  if (!unnamed_) {
    unfinished_file::EndingSignalsHeld held;
    if (rename(temporary_.c_str(), target_.c_str()) != 0) return HostError::Last();
    temporary_.clear();
    unfinished_file::Forget();
    return HostError{};
  }
  const std::string self = DescriptorPath(fd_.get());
  if (!replaces_) {
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return HostError::Last();
    }
    return HostError{};
  }
  // A link cannot replace a file: the new file gets a hidden name for the
  // moment of the rename, with the ending signals held off meanwhile.
  unfinished_file::EndingSignalsHeld held;
  unsigned long seed = HiddenNameSeed();
  std::string prefix(SplitName(target_).directory);
  std::string_view base = SplitName(target_).last;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = HiddenName(prefix, base, seed);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return HostError::Last();
    }
    if (rename(name.c_str(), target_.c_str()) != 0) {
      HostError error = HostError::Last();
      unlink(name.c_str());
      return error;
    }
    return HostError{};
  }
  return HostError{EEXIST};
}

bool ReplacementFile::Commit() {
  if (!fd_.valid()) return false;
  if (direct_) {
    if (HostError error = fd_.Close(); error.failed()) return Fail(error);
    return true;
  }
  // Space set aside for more than was written is given back.
  if (reserved_ > written_) {
    fallocate(fd_.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(written_),
              static_cast<off_t>(reserved_ - written_));
    if (ftruncate(fd_.get(), static_cast<off_t>(written_)) != 0) return Fail(HostError::Last());
  }
  CopyAttributes();
  if (needs_flush_ && fsync(fd_.get()) != 0) return Fail(HostError::Last());
  if (HostError error = PutInPlace(); error.failed()) return Fail(error);
  // A replacement is on disk already. A new file that was not flushed may
  // learn of a failed write only now (a network file system): it is taken
  // away again, so that no broken file is left.
  if (HostError error = fd_.Close(); error.failed() && !needs_flush_) {
    unlink(target_.c_str());
    return Fail(error);
  }
  // The rename itself reaches the disk with the directory.
  if (needs_flush_) {
    FileDescriptor directory(
        open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) fsync(directory.get());
  }
  return true;
}

void ReplacementFile::Abandon() {
  fd_.Close();
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
    unfinished_file::Forget();
  }
}

}  // namespace morvenix
