// SPDX-License-Identifier: MIT
#include "services/testing/memory_files.h"

#include <algorithm>
#include <cerrno>

#include "services/file_names.h"

namespace morvenix {
namespace {

// The failures as a Linux host gives them.
Status NoSuchFile() {
  return Status::Failure("No such file or directory", Status::Kind::kNotFound, ENOENT);
}
Status IsADirectory() { return Status::Failure("Is a directory", Status::Kind::kOther, EISDIR); }
Status PermissionDenied() {
  return Status::Failure("Permission denied", Status::Kind::kRefused, EACCES);
}
Status NoSpace() {
  return Status::Failure("No space left on device", Status::Kind::kNoSpace, ENOSPC);
}
Status InputOutput() { return Status::Failure("Input/output error", Status::Kind::kOther, EIO); }

// Owns its copy of the bytes, so replacing the file in the map does not disturb a reader that is
// already open. Each piece is a view into that copy and stays valid as long as the reader does.
class MemoryInputFile : public InputFile {
 public:
  MemoryInputFile(std::string bytes, std::size_t buffer_size, std::optional<std::size_t> fail_at)
      : bytes_(std::move(bytes)),
        piece_size_(std::max<std::size_t>(buffer_size, 1)),
        fail_at_(fail_at) {}

  // Success with an empty piece means the end. Ten bytes with a buffer of 4 come as pieces of 4, 4
  // and 2, then an empty one.
  Status Next(std::string_view& piece) override {
    std::size_t end = fail_at_ ? std::min(*fail_at_, bytes_.size()) : bytes_.size();
    std::size_t start = std::min(at_, end);
    piece = std::string_view(bytes_).substr(start, std::min(piece_size_, end - start));
    // The bytes before the fault are handed out first. With ten bytes, a fault after 6 and a
    // buffer of 4, the pieces are 4 and 2, and every later call fails because the position stays
    // at 6. A fault set at or past the size never shows.
    if (piece.empty() && end < bytes_.size()) return InputOutput();
    at_ = start + piece.size();
    return Status();
  }
  std::size_t size() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t piece_size_;
  std::optional<std::size_t> fail_at_;
  std::size_t at_ = 0;
};

}  // namespace

// Stands outside the unnamed namespace because the header's friend declaration names it there,
// which lets it reach the map and the space left. Output gathers here and enters the map only on
// Commit, so an output dropped before that leaves the old file as it was.
class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& files, std::string target, std::size_t buffer_size)
      : files_(files),
        target_(std::move(target)),
        buffer_(std::max<std::size_t>(buffer_size, 1), '\0') {}

  Status Reserve(std::size_t) override { return Status(); }
  char* buffer() override { return buffer_.data(); }
  std::size_t capacity() const override { return buffer_.size(); }
  // The caller fills buffer() and passes how many bytes count, at most capacity(). The first
  // failure is kept and given again by every later Submit and by Commit.
  Status Submit(std::size_t size) override {
    if (!failure_.ok()) return failure_;
    if (files_.space_) {
      // A piece that does not fit is refused whole. With 5 bytes left, a first piece of 4 leaves 1
      // and a second piece of 4 fails. Space is charged here, not on Commit, so an abandoned
      // output still uses it up.
      if (size > *files_.space_) {
        failure_ = NoSpace();
        return failure_;
      }
      *files_.space_ -= size;
    }
    written_.append(buffer_, 0, size);
    return Status();
  }
  Status Commit() override {
    if (!failure_.ok()) return failure_;
    files_.files_[target_] = std::move(written_);
    return Status();
  }

 private:
  MemoryFileSystem& files_;
  std::string target_;
  std::string buffer_;
  std::string written_;
  Status failure_;
};

std::optional<std::string> MemoryFileSystem::Contents(const std::string& name) const {
  auto found = files_.find(name);
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> MemoryFileSystem::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files_) names.push_back(name);
  return names;
}

bool MemoryFileSystem::IsDirectory(std::string_view name) const {
  if (directories_.count(std::string(name)) != 0) return true;
  // The "/" keeps a longer name from matching: "ab/x" makes "ab" a directory but not "a".
  std::string prefix = std::string(name) + "/";
  return std::any_of(files_.begin(), files_.end(), [&](const auto& file) {
    return file.first.compare(0, prefix.size(), prefix) == 0;
  });
}

Status MemoryFileSystem::NotFound() { return NoSuchFile(); }

Result<std::unique_ptr<InputFile>> MemoryFileSystem::OpenStandardInput(std::size_t buffer_size) {
  return OpenPath("/dev/stdin", buffer_size);
}

Result<std::unique_ptr<OutputFile>> MemoryFileSystem::CreateStandardOutput(
    std::size_t buffer_size) {
  // The directory check in CreatePath applies here too, so "/dev" has to exist, either added or
  // through a file such as "/dev/stdin".
  return CreatePath("/dev/stdout", buffer_size);
}

PathKind MemoryFileSystem::KindOf(const std::string& path) {
  // A vanishing file is still in the map and so counts as a file here; only OpenPath misses it.
  if (files_.count(path) != 0) return PathKind::kFile;
  if (IsDirectory(path)) return PathKind::kDirectory;
  return PathKind::kMissing;
}

// Expects the directory with its final "/", or empty for the top level. For "a/", the files
// "a/b/c" and "a/d" give "b" and "d". The set drops repeats when several files share a
// subdirectory.
std::vector<std::string> MemoryFileSystem::ListDirectory(const std::string& directory) {
  std::set<std::string> names;
  auto add = [&](const std::string& path) {
    if (path.compare(0, directory.size(), directory) != 0 || path.size() == directory.size())
      return;
    std::string rest = path.substr(directory.size());
    names.insert(rest.substr(0, rest.find('/')));
  };
  for (const auto& [name, bytes] : files_) add(name);
  for (const std::string& name : directories_) add(name);
  return std::vector<std::string>(names.begin(), names.end());
}

Result<std::unique_ptr<InputFile>> MemoryFileSystem::OpenPath(const std::string& path,
                                                              std::size_t buffer_size) {
  // Absence is tested before permission, so a file marked both vanishing and unreadable is
  // reported as not found.
  if (files_.count(path) == 0 || vanishing_.count(path) != 0) {
    return IsDirectory(path) ? IsADirectory() : NoSuchFile();
  }
  if (unreadable_.count(path) != 0) return PermissionDenied();
  std::optional<std::size_t> fail_at;
  if (auto found = short_reads_.find(path); found != short_reads_.end()) fail_at = found->second;
  return std::make_unique<MemoryInputFile>(files_[path], buffer_size, fail_at);
}

Result<std::unique_ptr<OutputFile>> MemoryFileSystem::CreatePath(const std::string& path,
                                                                 std::size_t buffer_size) {
  if (path.empty()) return NoSuchFile();
  if (IsDirectory(path)) return IsADirectory();
  std::string_view directory = SplitName(path).directory;
  // The directory part ends in "/", which IsDirectory does not expect, so it is cut off. A name
  // without a directory part needs no check.
  if (!directory.empty() && !IsDirectory(directory.substr(0, directory.size() - 1))) {
    return NoSuchFile();
  }
  if (read_only_.count(path) != 0) return PermissionDenied();
  // The output keeps a reference to this file system, which must outlive it.
  return std::make_unique<MemoryOutputFile>(*this, path, buffer_size);
}

}  // namespace morvenix
