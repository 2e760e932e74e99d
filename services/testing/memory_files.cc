// SPDX-License-Identifier: MIT
#include "services/testing/memory_files.h"

#include <algorithm>

#include "services/file_names.h"

namespace morvenix {
namespace {

constexpr char kNoSuchFile[] = "No such file or directory";
constexpr char kIsADirectory[] = "Is a directory";
constexpr char kPermissionDenied[] = "Permission denied";
constexpr char kNoSpace[] = "No space left on device";
constexpr char kInputOutput[] = "Input/output error";

class MemoryInputFile : public InputFile {
 public:
  MemoryInputFile(std::string bytes, std::size_t buffer_size, std::optional<std::size_t> fail_at)
      : bytes_(std::move(bytes)),
        piece_size_(std::max<std::size_t>(buffer_size, 1)),
        fail_at_(fail_at) {}

  bool Next(std::string_view& piece) override {
    std::size_t end = fail_at_ ? std::min(*fail_at_, bytes_.size()) : bytes_.size();
    std::size_t start = std::min(at_, end);
    piece = std::string_view(bytes_).substr(start, std::min(piece_size_, end - start));
    if (piece.empty() && end < bytes_.size()) {
      reason_ = kInputOutput;
      return false;
    }
    at_ = start + piece.size();
    return true;
  }
  std::size_t size() const override { return bytes_.size(); }
  const Text& reason() const override { return reason_; }

 private:
  std::string bytes_;
  std::size_t piece_size_;
  std::optional<std::size_t> fail_at_;
  std::size_t at_ = 0;
  Text reason_;
};

}  // namespace

class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& files, std::string target, std::size_t buffer_size)
      : files_(files),
        target_(std::move(target)),
        buffer_(std::max<std::size_t>(buffer_size, 1), '\0') {}

  bool Reserve(std::size_t) override { return true; }
  char* buffer() override { return buffer_.data(); }
  std::size_t capacity() const override { return buffer_.size(); }
  bool Submit(std::size_t size) override {
    if (!reason_.empty()) return false;
    if (files_.space_) {
      if (size > *files_.space_) {
        reason_ = kNoSpace;
        return false;
      }
      *files_.space_ -= size;
    }
    written_.append(buffer_, 0, size);
    return true;
  }
  bool Commit() override {
    if (!reason_.empty()) return false;
    files_.files_[target_] = std::move(written_);
    return true;
  }
  const Text& reason() const override { return reason_; }

 private:
  MemoryFileSystem& files_;
  std::string target_;
  std::string buffer_;
  std::string written_;
  Text reason_;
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
  std::string prefix = std::string(name) + "/";
  return std::any_of(files_.begin(), files_.end(), [&](const auto& file) {
    return file.first.compare(0, prefix.size(), prefix) == 0;
  });
}

PathKind MemoryFileSystem::KindOf(const std::string& path) {
  if (files_.count(path) != 0) return PathKind::kFile;
  if (IsDirectory(path)) return PathKind::kDirectory;
  return PathKind::kMissing;
}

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

std::unique_ptr<InputFile> MemoryFileSystem::OpenPath(const std::string& path,
                                                      std::size_t buffer_size, Text& reason) {
  if (files_.count(path) == 0 || vanishing_.count(path) != 0) {
    reason = IsDirectory(path) ? kIsADirectory : kNoSuchFile;
    return nullptr;
  }
  if (unreadable_.count(path) != 0) {
    reason = kPermissionDenied;
    return nullptr;
  }
  std::optional<std::size_t> fail_at;
  if (auto found = short_reads_.find(path); found != short_reads_.end()) fail_at = found->second;
  return std::make_unique<MemoryInputFile>(files_[path], buffer_size, fail_at);
}

std::unique_ptr<OutputFile> MemoryFileSystem::CreatePath(const std::string& path,
                                                         std::size_t buffer_size, Text& reason) {
  if (path.empty()) {
    reason = kNoSuchFile;
    return nullptr;
  }
  if (IsDirectory(path)) {
    reason = kIsADirectory;
    return nullptr;
  }
  std::string_view directory = SplitName(path).directory;
  if (!directory.empty() && !IsDirectory(directory.substr(0, directory.size() - 1))) {
    reason = kNoSuchFile;
    return nullptr;
  }
  if (read_only_.count(path) != 0) {
    reason = kPermissionDenied;
    return nullptr;
  }
  return std::make_unique<MemoryOutputFile>(*this, path, buffer_size);
}

}  // namespace morvenix
