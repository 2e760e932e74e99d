// SPDX-License-Identifier: MIT
// Which way an output is written is found by asking the kernel, never by
// imitating it: the target is what `>` opened (output_target.h), and a rename
// is taken only where every step of giving the new file what the old one has
// succeeded; anything less is written in place, as `>` would write it.
#include "services/host/replacement_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "services/file_names.h"
#include "services/host/extended_attributes.h"
#include "services/host/file_calls.h"
#include "services/host/in_place_write.h"
#include "services/host/unfinished_file.h"

namespace morvenix {
namespace {

constexpr std::size_t kWriteBehind = std::size_t{8} << 20;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where content is completed when it cannot be beside its target: TMPDIR
// where it is set, and /tmp, in that order.
std::vector<std::string> TemporaryDirectories() {
  std::vector<std::string> directories;
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') {
    directories.emplace_back(tmpdir);
    if (directories.back().back() != '/') directories.back() += '/';
  }
  if (directories.empty() || directories.back() != "/tmp/") directories.emplace_back("/tmp/");
  return directories;
}

}  // namespace

ReplacementFile::ReplacementFile(std::size_t buffer_size, NewFileKind kind)
    : buffer_(buffer_size), kind_(kind) {}

ReplacementFile::~ReplacementFile() { Abandon(); }

Status ReplacementFile::Fail(HostError error) {
  if (!failure_.failed()) failure_ = error;
  Abandon();
  return failure_.ToStatus();
}

Status ReplacementFile::Begin(const std::string& path) {
  if (!buffer_.valid()) return Fail(HostError{ENOMEM});
  path_ = path;
  if (HostError error = OpenOutputTarget(path, target_); error.failed()) return Fail(error);
  switch (target_.kind) {
    case OutputTarget::Kind::kDescriptor:
    case OutputTarget::Kind::kDevice:
      way_ = Way::kDirect;
      // Written while it is read, it would grow without end.
      if (target_.read_back && S_ISREG(target_.st.st_mode)) return BeginCompleted();
      return Status();
    case OutputTarget::Kind::kNew: {
      // A link to nothing: `>` makes its target, wherever the kernel finds it.
      if (target_.through_link) {
        way_ = Way::kInPlace;
        return BeginCompleted();
      }
      way_ = Way::kNewFile;
      directory_.Reset(OpenPlace(DirectoryOf(path_).c_str(), O_DIRECTORY));
      if (!directory_.valid()) return Fail(HostError::Last());
      // An unnamed file is made by the same rules as `>` would make it;
      // either kind gets its name in Commit.
      HostError error =
          MakeNewFile(directory_.get(), std::string(SplitName(path_).directory), 0666, true);
      return error.failed() ? Fail(error) : Status();
    }
    case OutputTarget::Kind::kRegular:
      if (BeginRename()) {
        way_ = Way::kRename;
        needs_flush_ = true;
        return Status();
      }
      if (failure_.failed()) return failure_.ToStatus();
      way_ = Way::kInPlace;
      return BeginCompleted();
  }
  return Fail(HostError{EINVAL});
}

HostError ReplacementFile::MakeNewFile(int directory, const std::string& prefix, mode_t mode,
                                       bool nameable) {
  if (kind_ == NewFileKind::kUnnamedWhereOffered) {
    fd_.Reset(OpenUnnamedFile(directory, mode));
    if (fd_.valid()) {
      // One that could not be named later gets a private name instead.
      if (!nameable || UnnamedFileCanBeNamed(fd_.get())) {
        unnamed_ = true;
        return HostError{};
      }
      fd_.Close();
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return HostError::Last();
    }
  }
  // A file with a name is private whatever its use: what a kill that runs
  // no code leaves of it is readable by its owner only.
  unsigned long seed = HiddenNameSeed();
  std::string_view base = SplitName(path_).last;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = HiddenName("", base, seed);
    // Watched before it exists, so that no signal finds it unwatched.
    if (!unfinished_file::Watch(prefix + name)) return HostError{ENAMETOOLONG};
    fd_.Reset(
        openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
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
  directory_.Reset(OpenPlace(DirectoryOf(path_).c_str(), O_DIRECTORY));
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

Status ReplacementFile::BeginCompleted() {
  staged_ = true;
  if (fd_.valid()) return Status();
  // Beside the target where its directory takes a new file, else in TMPDIR,
  // else in /tmp.
  HostError error;
  std::string last_tried;
  std::vector<std::string> prefixes = TemporaryDirectories();
  prefixes.insert(prefixes.begin(), std::string(SplitName(path_).directory));
  for (const std::string& prefix : prefixes) {
    last_tried = prefix.empty() ? "." : prefix;
    FileDescriptor directory(OpenPlace(last_tried.c_str(), O_DIRECTORY));
    error =
        directory.valid() ? MakeNewFile(directory.get(), prefix, 0600, false) : HostError::Last();
    if (!error.failed()) return Status();
  }
  // The output itself could be written: what stopped it is that no private
  // file could be made anywhere, which the words say.
  (void)Fail(error);
  if (last_tried.size() > 1 && last_tried.back() == '/') last_tried.pop_back();
  return Status::Failure(
      Text("no private file can be made (" + last_tried + ": ") + error.Words() + Text(")"),
      error.Kind(), error.code);
}

Status ReplacementFile::Reserve(std::size_t bytes) {
  if (failure_.failed()) return failure_.ToStatus();
  if (!fd_.valid() || bytes == 0) return Status();
  // The space is set aside past the end of the file, which keeps its size.
  if (ReserveSpace(fd_.get(), bytes) == 0) {
    reserved_ = std::max(reserved_, bytes);
    return Status();
  }
  if (errno != ENOSPC) return Status();
  return Fail(HostError{ENOSPC});
}

Status ReplacementFile::Submit(std::size_t size) {
  if (failure_.failed()) return failure_.ToStatus();
  if (size == 0) return Status();
  const int out = fd_.valid() ? fd_.get() : target_.fd.get();
  if (HostError error = WriteAll(out, std::string_view(buffer_.data(), size)); error.failed()) {
    return Fail(error);
  }
  written_ += size;
  // What will be flushed to disk before the rename starts on its way now,
  // while the conversion goes on, so that the flush waits for the tail only.
  if (needs_flush_ && written_ - started_ >= kWriteBehind) {
    StartWriteBack(fd_.get(), started_, written_ - started_);
    started_ = written_;
  }
  return Status();
}

HostError ReplacementFile::GiveBackSpace() {
  if (reserved_ <= written_) return HostError{};
  ReleaseSpace(fd_.get(), written_, reserved_ - written_);
  return ftruncate(fd_.get(), static_cast<off_t>(written_)) == 0 ? HostError{} : HostError::Last();
}

HostError ReplacementFile::NameNewFile() {
  const std::string last(SplitName(path_).last);
  const int directory = directory_.get();
  if (!unnamed_) {
    unfinished_file::EndingSignalsHeld held;
    const std::string hidden(SplitName(temporary_).last);
    int renamed = way_ == Way::kNewFile
                      ? RenameNoReplace(directory, hidden.c_str(), last.c_str())
                      : renameat(directory, hidden.c_str(), directory, last.c_str());
    // Where the file system refuses a rename that never replaces, a link
    // takes the name instead, which never replaces either; else it fails.
    if (renamed != 0 && way_ == Way::kNewFile && (errno == EINVAL || errno == ENOSYS)) {
      renamed = linkat(directory, hidden.c_str(), directory, last.c_str(), 0);
      if (renamed == 0) unlinkat(directory, hidden.c_str(), 0);
    }
    if (renamed != 0) return HostError::Last();
    temporary_.clear();
    unfinished_file::Forget();
    return HostError{};
  }
  if (way_ == Way::kNewFile) {
    if (LinkUnnamedFile(fd_.get(), directory, last.c_str()) != 0) {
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
    if (LinkUnnamedFile(fd_.get(), directory, name.c_str()) != 0) {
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
  const CopyBuffer buffer{buffer_.data(), buffer_.size()};
  if (whole_file) return OverwriteWith(target_.fd.get(), fd_.get(), written_, buffer);
  return CopyContent(fd_.get(), target_.fd.get(), 0, written_, buffer, false);
}

Status ReplacementFile::CommitInPlace() {
  {
    // A signal that ends the program waits for the copy's end, so that it
    // leaves the old content or the new, not part of each.
    unfinished_file::EndingSignalsHeld held;
    if (HostError error = WriteCompleted(true); error.failed()) return Fail(error);
  }
  if (HostError error = target_.fd.Close(); error.failed()) return Fail(error);
  Abandon();
  return Status();
}

Status ReplacementFile::Commit() {
  if (failure_.failed()) return failure_.ToStatus();
  switch (way_) {
    case Way::kDirect:
      if (staged_) {
        if (HostError error = WriteCompleted(false); error.failed()) return Fail(error);
      }
      if (HostError error = target_.fd.Close(); error.failed()) return Fail(error);
      Abandon();
      return Status();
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
  return Status();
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
