// SPDX-License-Identifier: MIT
// ReplacementFile (stream_file.h): which way an output is written is found
// by asking the kernel, never by imitating it: the target is what `>` opened
// (output_target.h), and a rename is taken only where every step of giving
// the new file what the old one has succeeded; anything less is written in
// place, as `>` would write it.
#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "services/file_names.h"
#include "services/host/extended_attributes.h"
#include "services/host/stream_file.h"
#include "services/host/unfinished_file.h"

namespace morvenix {
namespace {

constexpr std::size_t kWriteBehind = std::size_t{8} << 20;

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Files whose content the kernel makes: no new file can stand for them.
bool KernelFile(int fd) {
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return true;
  return fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC || fs.f_type == DEBUGFS_MAGIC ||
         fs.f_type == CGROUP2_SUPER_MAGIC;
}

bool MountRoot(int fd) {
  struct statx sx {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &sx) != 0) return true;
  return (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
         (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// Where content is completed when it cannot be beside its target.
std::string TemporaryDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string directory = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  if (directory.back() != '/') directory += '/';
  return directory;
}

}  // namespace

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
  path_ = path;
  if (HostError error = OpenOutputTarget(path, target_); error.failed()) return Fail(error);
  switch (target_.kind) {
    case OutputTarget::Kind::kDescriptor:
    case OutputTarget::Kind::kDevice:
      way_ = Way::kDirect;
      // Written while it is read, it would grow without end.
      if (target_.read_back && S_ISREG(target_.st.st_mode)) return BeginCompleted();
      return true;
    case OutputTarget::Kind::kNew: {
      // A link to nothing: `>` makes its target, wherever the kernel finds it.
      if (target_.through_link) {
        way_ = Way::kInPlace;
        return BeginCompleted();
      }
      way_ = Way::kNewFile;
      directory_.Reset(open(DirectoryOf(path_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!directory_.valid()) return Fail(HostError::Last());
      // Made by the same rules as `>` would make it; named in Commit.
      const bool named = kind_ == NewFileKind::kPrivateName;
      HostError error = MakeNewFile(directory_.get(), std::string(SplitName(path_).directory),
                                    named ? 0600 : 0666, true);
      return error.failed() ? Fail(error) : true;
    }
    case OutputTarget::Kind::kRegular:
      if (BeginRename()) {
        way_ = Way::kRename;
        needs_flush_ = true;
        return true;
      }
      if (failure_.failed()) return false;
      way_ = Way::kInPlace;
      return BeginCompleted();
  }
  return Fail(HostError{EINVAL});
}

HostError ReplacementFile::MakeNewFile(int directory, const std::string& prefix, mode_t mode,
                                       bool nameable) {
  if (kind_ == NewFileKind::kUnnamedWhereOffered) {
    fd_.Reset(openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (fd_.valid()) {
      // Naming it later goes through /proc; without /proc, a private name.
      struct stat st {};
      if (!nameable || stat(DescriptorPath(fd_.get()).c_str(), &st) == 0) {
        unnamed_ = true;
        return HostError{};
      }
      fd_.Close();
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return HostError::Last();
    }
  }
  unsigned long seed = HiddenNameSeed();
  std::string_view base = SplitName(path_).last;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = HiddenName("", base, seed);
    // Watched before it exists, so that no signal finds it unwatched.
    if (!unfinished_file::Watch(prefix + name)) return HostError{ENAMETOOLONG};
    fd_.Reset(
        openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd_.valid()) {
      temporary_ = prefix + name;
      return HostError{};
    }
    HostError error = HostError::Last();
    unfinished_file::Forget();
    if (error.code != EEXIST) return error;
  }
  return HostError{EEXIST};
}

bool ReplacementFile::BeginRename() {
  const struct stat& st = target_.st;
  const int target = target_.fd.get();
  if (target_.through_link || st.st_nlink != 1 || KernelFile(target) || MountRoot(target)) {
    return false;
  }
  directory_.Reset(open(DirectoryOf(path_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat directory {};
  if (!directory_.valid() || fstat(directory_.get(), &directory) != 0) return false;
  // In a sticky directory a rename may do what `>` may not, or the reverse.
  if ((directory.st_mode & S_ISVTX) || directory.st_dev != st.st_dev) return false;
  // The name in that directory must be the file itself.
  struct stat named {};
  const std::string last(SplitName(path_).last);
  if (fstatat(directory_.get(), last.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !SameFile(named, st)) {
    return false;
  }
  // What the old file has is passed on in Commit, where a part that cannot
  // be turns the rename into a write in place.
  return !MakeNewFile(directory_.get(), std::string(SplitName(path_).directory), 0600, true)
              .failed();
}

bool ReplacementFile::PassOnAttributes() {
  const struct stat& old = target_.st;
  const int fd = fd_.get();
  struct stat mine {};
  if (fstat(fd, &mine) != 0) return false;
  // Owner first: a change of owner clears the set-ID bits.
  if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
      fchown(fd, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  // A write by one who may not keep them clears the set-ID bits.
  mode_t mode = old.st_mode & 07777;
  if (!MayKeepSetIdBits()) {
    mode &= ~S_ISUID;
    if (mode & S_IXGRP) mode &= ~S_ISGID;
  }
  if (fchmod(fd, mode) != 0 || fstat(fd, &mine) != 0 || (mine.st_mode & 07777) != mode) {
    return false;
  }
  // The ACL comes with the attributes, after the mode: with an ACL the
  // mode's group bits show its mask, which must not become the group's own.
  return CopyExtendedAttributes(target_.fd.get(), fd, mode) && CopyInodeFlags(target_.fd.get(), fd);
}

bool ReplacementFile::BeginCompleted() {
  staged_ = true;
  if (fd_.valid()) return true;
  // Beside the target where its directory takes a new file, else in TMPDIR.
  HostError error;
  const std::string beside(SplitName(path_).directory);
  for (const std::string& prefix : {beside, TemporaryDirectory()}) {
    FileDescriptor directory(
        open(prefix.empty() ? "." : prefix.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid()) {
      error = HostError::Last();
      continue;
    }
    error = MakeNewFile(directory.get(), prefix, 0600, false);
    if (!error.failed()) return true;
  }
  return Fail(error);
}

bool ReplacementFile::Reserve(std::size_t bytes) {
  if (failure_.failed()) return false;
  if (!fd_.valid() || bytes == 0) return true;
  // The space is set aside past the end of the file, which keeps its size.
  if (fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) {
    reserved_ = std::max(reserved_, bytes);
    return true;
  }
  if (errno != ENOSPC) return true;
  return Fail(HostError{ENOSPC});
}

bool ReplacementFile::Submit(std::size_t size) {
  if (failure_.failed()) return false;
  if (size == 0) return true;
  const int out = fd_.valid() ? fd_.get() : target_.fd.get();
  if (HostError error = WriteAll(out, std::string_view(buffer_.data(), size)); error.failed()) {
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

HostError ReplacementFile::GiveBackSpace() {
  if (reserved_ <= written_) return HostError{};
  fallocate(fd_.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(written_),
            static_cast<off_t>(reserved_ - written_));
  return ftruncate(fd_.get(), static_cast<off_t>(written_)) == 0 ? HostError{} : HostError::Last();
}

HostError ReplacementFile::NameNewFile() {
  const std::string last(SplitName(path_).last);
  const int directory = directory_.get();
  if (!unnamed_) {
    unfinished_file::EndingSignalsHeld held;
    const std::string hidden(SplitName(temporary_).last);
    int renamed =
        way_ == Way::kNewFile
            ? renameat2(directory, hidden.c_str(), directory, last.c_str(), RENAME_NOREPLACE)
            : renameat(directory, hidden.c_str(), directory, last.c_str());
    if (renamed != 0 && way_ == Way::kNewFile && errno == EINVAL) {
      renamed = renameat(directory, hidden.c_str(), directory, last.c_str());
    }
    if (renamed != 0) return HostError::Last();
    temporary_.clear();
    unfinished_file::Forget();
    return HostError{};
  }
  const std::string self = DescriptorPath(fd_.get());
  if (way_ == Way::kNewFile) {
    if (linkat(AT_FDCWD, self.c_str(), directory, last.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return HostError::Last();
    }
    return HostError{};
  }
  // A link cannot replace a file: the new file gets a hidden name for the
  // moment of the rename, with the ending signals held off meanwhile.
  unfinished_file::EndingSignalsHeld held;
  unsigned long seed = HiddenNameSeed();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = HiddenName("", last, seed);
    if (linkat(AT_FDCWD, self.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return HostError::Last();
    }
    if (renameat(directory, name.c_str(), directory, last.c_str()) != 0) {
      HostError error = HostError::Last();
      unlinkat(directory, name.c_str(), 0);
      return error;
    }
    return HostError{};
  }
  return HostError{EEXIST};
}

HostError ReplacementFile::WriteCompleted(bool whole_file) {
  const int out = target_.fd.get();
  // The space first: a full disk is found before the old content is touched.
  if (whole_file && written_ > 0 &&
      fallocate(out, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(written_)) != 0 &&
      errno == ENOSPC) {
    return HostError{ENOSPC};
  }
  for (std::size_t at = 0; at < written_;) {
    ssize_t n = pread(fd_.get(), buffer_.data(), std::min(buffer_.size(), written_ - at),
                      static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? HostError::Last() : HostError{EIO};
    if (HostError error =
            WriteAll(out, std::string_view(buffer_.data(), static_cast<std::size_t>(n)));
        error.failed()) {
      return error;
    }
    at += static_cast<std::size_t>(n);
  }
  if (!whole_file) return HostError{};
  struct stat st {};
  if (fstat(out, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::size_t>(st.st_size) > written_ &&
      ftruncate(out, static_cast<off_t>(written_)) != 0) {
    return HostError::Last();
  }
  // Old content was at stake: it reaches the disk now, where it can.
  if (fsync(out) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
    return HostError::Last();
  }
  return HostError{};
}

bool ReplacementFile::CommitInPlace() {
  {
    // A signal that ends the program waits for the copy's end, so that it
    // leaves the old content or the new, not part of each.
    unfinished_file::EndingSignalsHeld held;
    if (HostError error = WriteCompleted(true); error.failed()) return Fail(error);
  }
  if (HostError error = target_.fd.Close(); error.failed()) return Fail(error);
  Abandon();
  return true;
}

bool ReplacementFile::Commit() {
  if (failure_.failed()) return false;
  switch (way_) {
    case Way::kDirect:
      if (staged_) {
        if (HostError error = WriteCompleted(false); error.failed()) return Fail(error);
      }
      if (HostError error = target_.fd.Close(); error.failed()) return Fail(error);
      Abandon();
      return true;
    case Way::kInPlace:
      if (!target_.fd.valid()) {
        // The link to nothing: its target is made now, as `>` makes it.
        target_.fd.Reset(open(path_.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
        if (!target_.fd.valid()) return Fail(HostError::Last());
      }
      return CommitInPlace();
    case Way::kNewFile:
    case Way::kRename:
      break;
  }
  if (HostError error = GiveBackSpace(); error.failed()) return Fail(error);
  // The new file must be able to stand for the old one in all it has, else
  // the complete content is written into the old one.
  if (way_ == Way::kRename && !PassOnAttributes()) {
    way_ = Way::kInPlace;
    staged_ = true;
    needs_flush_ = false;
    return CommitInPlace();
  }
  // A new file under a private name gets what `>` would have given it.
  if (way_ == Way::kNewFile && !unnamed_) {
    (void)!fchmod(fd_.get(), NewFileModeIn(DirectoryOf(path_).c_str()));
  }
  if (needs_flush_ && fsync(fd_.get()) != 0) return Fail(HostError::Last());
  if (HostError error = NameNewFile(); error.failed()) return Fail(error);
  target_.fd.Close();
  // A replacement is on disk already. A new file that was not flushed may
  // learn of a failed write only now (a network file system): it is taken
  // away again, so that no broken file is left.
  if (HostError error = fd_.Close(); error.failed() && !needs_flush_) {
    unlinkat(directory_.get(), std::string(SplitName(path_).last).c_str(), 0);
    return Fail(error);
  }
  // The rename itself reaches the disk with the directory.
  if (needs_flush_) {
    FileDescriptor directory(open(DirectoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) fsync(directory.get());
  }
  return true;
}

void ReplacementFile::Abandon() {
  fd_.Close();
  target_.fd.Close();
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
    unfinished_file::Forget();
  }
}

}  // namespace morvenix
