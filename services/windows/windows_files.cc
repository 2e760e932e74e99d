// SPDX-License-Identifier: MIT
#include "services/windows/windows_files.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "services/windows/console_text.h"
#include "services/windows/system_words.h"
#include "services/windows/wide_text.h"

namespace morvenix {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The hidden files of outputs not yet committed, for RemoveUnfinishedFiles.
std::mutex unfinished_lock;
std::set<std::wstring>& Unfinished() {
  static auto* names = new std::set<std::wstring>;
  return *names;
}

void Unregister(const std::wstring& name) {
  std::lock_guard<std::mutex> hold(unfinished_lock);
  Unfinished().erase(name);
}

// The kind of failure callers may test: the one place a system error code is
// sorted.
Status::Kind FailureKind(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return Status::Kind::kNotFound;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return Status::Kind::kReaderLeft;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Status::Kind::kNoSpace;
    case ERROR_FILE_TOO_LARGE:
      return Status::Kind::kTooLarge;
    case ERROR_ACCESS_DENIED:
      return Status::Kind::kRefused;
    default:
      return Status::Kind::kOther;
  }
}

// A system error code as the file contract carries it: its kind, the code and
// the system's words for it.
Status Failure(DWORD error) {
  return Status::Failure(SystemWords(error), FailureKind(error), static_cast<int>(error));
}

// The failure GetLastError holds. A pipe whose reader has gone is said one
// way, as Windows (232), wine (233) and an older pipe (109) say it three.
Status LastFailure() {
  const DWORD error = GetLastError();
  const bool reader_left =
      error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_BROKEN_PIPE;
  return Failure(reader_left ? ERROR_BROKEN_PIPE : error);
}

// A handle of its own on standard input or output, to be closed by its
// owner without closing the process's.
HANDLE OwnCopy(DWORD which) {
  HANDLE found = GetStdHandle(which);
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (found == nullptr || found == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), found, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  return copy;
}

// The folder part of a path, with its separator: where the hidden file goes.
std::wstring FolderOf(const std::wstring& path) {
  std::size_t end = path.find_last_of(L"\\/");
  if (end != std::wstring::npos) return path.substr(0, end + 1);
  // "C:name" is relative to drive C's current folder.
  if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
  return std::wstring();
}

// Whether `path` names the console as DOS names it, in any folder and with
// any extension: "CON", "con.txt", "C:\\logs\\Con"; or "CONOUT$".
bool NamesTheConsole(const std::wstring& path) {
  std::wstring name = path.substr(path.find_last_of(L"\\/:") + 1);
  if (_wcsicmp(name.c_str(), L"CONOUT$") == 0) return true;
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  return _wcsicmp(name.c_str(), L"CON") == 0;
}

// The full path of `path`, relative to the current folder of its drive:
// ReplaceFileW needs folders it can name (wine's takes no relative ones).
std::wstring FullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length + 1);
    length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0) return path;
  full.resize(length);
  return full;
}

// The path the system is given for a host path: as it is, or, where its
// full form passes the 260 characters of the old limit, in the long form
// ("\\\\?\\C:\\...", "\\\\?\\UNC\\server\\..."), which any Windows takes
// whatever its long-path setting. A path already in the system's own form
// is left as typed.
std::wstring SystemPath(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  // With room for the hidden file's name beside it.
  constexpr std::size_t kRoom = 40;
  if (path.size() + kRoom < MAX_PATH && FullPath(path).size() + kRoom < MAX_PATH) return path;
  const std::wstring full = FullPath(path);
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Whether another handle on `path` keeps it from being deleted or renamed.
bool HeldOpen(const std::wstring& path) {
  HANDLE probe = CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

class HandleInput : public InputFile {
 public:
  HandleInput(HANDLE handle, std::size_t size, std::size_t buffer_size)
      : handle_(handle), size_(size), buffer_(buffer_size) {}
  ~HandleInput() override { CloseHandle(handle_); }

  Status Next(std::string_view& piece) override {
    DWORD got = 0;
    if (!ReadFile(handle_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr)) {
      // The writer of a pipe that has gone is the pipe's end.
      if (GetLastError() != ERROR_BROKEN_PIPE) return LastFailure();
      got = 0;
    }
    piece = std::string_view(buffer_.data(), got);
    return Status();
  }
  std::size_t size() const override { return size_; }

 private:
  HANDLE handle_;
  std::size_t size_;
  std::vector<char> buffer_;
};

// An output file: written directly into a device or pipe, or under a hidden
// name beside its target until Commit.
class HandleOutputFile : public OutputFile {
 public:
  explicit HandleOutputFile(std::size_t buffer_size) : buffer_(buffer_size) {}
  ~HandleOutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!hidden_.empty()) {
      DeleteFileW(hidden_.c_str());
      Unregister(hidden_);
    }
  }

  // Opens the target for writing as a redirection would, without
  // truncating; a failure when that is refused.
  Status Begin(const std::wstring& target);
  // Writes into standard output directly.
  Status BeginStandardOutput() {
    handle_ = OwnCopy(STD_OUTPUT_HANDLE);
    if (handle_ == INVALID_HANDLE_VALUE) return Fail();
    WatchForConsole();
    return Status();
  }

  Status Reserve(std::size_t bytes) override {
    if (!failure_.ok() || hidden_.empty()) return failure_;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(bytes);
    if (!SetFileInformationByHandle(handle_, FileAllocationInfo, &allocation, sizeof allocation) &&
        GetLastError() == ERROR_DISK_FULL) {
      return Fail();
    }
    return Status();
  }
  char* buffer() override { return buffer_.data(); }
  std::size_t capacity() const override { return buffer_.size(); }
  Status Submit(std::size_t size) override {
    if (!failure_.ok()) return failure_;
    std::string_view bytes(buffer_.data(), size);
    if (console_) return ShowOnConsole(bytes, false);
    while (!bytes.empty()) {
      DWORD done = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      if (!WriteFile(handle_, bytes.data(), chunk, &done, nullptr) || done == 0) return Fail();
      bytes.remove_prefix(done);
    }
    return Status();
  }
  Status Commit() override;

 private:
  // Keeps the first failure, from GetLastError, and returns it.
  Status Fail() {
    if (failure_.ok()) {
      failure_ = GetLastError() != 0 ? LastFailure() : Status::Failure("write failed");
    }
    return failure_;
  }
  // Makes a hidden file beside `target`, registered for removal.
  Status MakeHidden(const std::wstring& target);
  // A console gets the bytes as printed text, as every program prints.
  void WatchForConsole() {
    if (IsConsoleOutput(handle_)) console_ = std::make_unique<ConsoleText>(handle_);
  }
  Status ShowOnConsole(std::string_view bytes, bool last) {
    const DWORD error = console_->Write(FileTextGlyphs(bytes, carry_, last));
    if (error != 0) {
      SetLastError(error);
      return Fail();
    }
    return Status();
  }

  std::vector<char> buffer_;
  std::unique_ptr<ConsoleText> console_;
  std::string carry_;  // the start of a UTF-8 character cut by a buffer's end
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::wstring target_;
  std::wstring hidden_;  // empty when the target is written directly
  bool replaces_ = false;
  DWORD old_attributes_ = 0;
  Status failure_;
};

Status HandleOutputFile::MakeHidden(const std::wstring& target) {
  const std::wstring folder = FolderOf(target);
  // A name no one else picks: the process and a counter with the time.
  static unsigned long counter = GetTickCount();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = folder + L"~mvx" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(++counter) + L".tmp";
    // The file is made and its name registered in one step for Ctrl-C's
    // handler, which waits for the lock: it never sees a name before its
    // file exists, nor a file without its name. Others may delete it (the
    // handler, while this thread writes).
    std::unique_lock<std::mutex> hold(unfinished_lock);
    HANDLE handle = CreateFileW(
        name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
        CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      Unfinished().insert(name);
      handle_ = handle;
      hidden_ = name;
      return Status();
    }
    const DWORD error = GetLastError();
    hold.unlock();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      SetLastError(error);
      return Fail();
    }
  }
  return Fail();
}

Status HandleOutputFile::Begin(const std::wstring& target) {
  // The hidden file's folder is named in full: ReplaceFileW needs it.
  target_ = FullPath(SystemPath(target));
  // Opened as `>` opens it, without truncating: this is where a read-only
  // file, a denied one or a folder is refused with the system's words.
  HANDLE existing = CreateFileW(SystemPath(target).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (existing == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
      SetLastError(error);
      return Fail();
    }
    return MakeHidden(target_);
  }
  if (GetFileType(existing) != FILE_TYPE_DISK) {
    // NUL, CON, a pipe: written directly, nothing behind it replaced.
    handle_ = existing;
    if (!IsConsoleOutput(existing) && NamesTheConsole(target)) {
      // CON opened for writing alone cannot be asked what it is: the
      // console's screen is opened as such instead.
      HANDLE console =
          CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
      if (console != INVALID_HANDLE_VALUE) {
        CloseHandle(existing);
        handle_ = console;
      }
    }
    WatchForConsole();
    return Status();
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(existing, &info)) old_attributes_ = info.dwFileAttributes;
  CloseHandle(existing);
  // Refused as Windows refuses a write into it, also where the opening
  // passed (an administrator under wine, whose files ignore the attribute).
  if (old_attributes_ & FILE_ATTRIBUTE_READONLY) {
    SetLastError(ERROR_ACCESS_DENIED);
    return Fail();
  }
  replaces_ = true;
  return MakeHidden(target_);
}

Status HandleOutputFile::Commit() {
  if (failure_.ok() && console_ && !carry_.empty()) (void)ShowOnConsole({}, true);
  if (!failure_.ok() || hidden_.empty()) return failure_;
  if (replaces_ && !FlushFileBuffers(handle_)) return Fail();
  // The new file becomes visible as an ordinary one, or with the old file's
  // attributes, which ReplaceFileW keeps as well.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes =
      replaces_ && old_attributes_ != 0 ? old_attributes_ : FILE_ATTRIBUTE_NORMAL;
  SetFileInformationByHandle(handle_, FileBasicInfo, &basic, sizeof basic);
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  // Another program holds the old file open without letting others delete
  // it (an editor, a viewer): ReplaceFileW would say "Unable to remove the
  // file to be replaced" (and wine's would leave a file of its own), so
  // the cause is named before, in the system's words.
  if (replaces_ && HeldOpen(target_)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return Fail();
  }
  // The name is taken under the lock that Ctrl-C's handler waits for: an end
  // in the middle of it would leave the system's own temporary file of the
  // replacement (wine's rf*.tmp), so the handler comes after it, and finds
  // the hidden file either committed or still registered for removal.
  std::unique_lock<std::mutex> hold(unfinished_lock);
  const BOOL done = replaces_
                        ? ReplaceFileW(target_.c_str(), hidden_.c_str(), nullptr,
                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                        : MoveFileExW(hidden_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!done) {
    const DWORD error = GetLastError();
    hold.unlock();
    SetLastError(error);
    if (replaces_ && error == ERROR_UNABLE_TO_REMOVE_REPLACED && HeldOpen(target_)) {
      SetLastError(ERROR_SHARING_VIOLATION);
    }
    return Fail();
  }
  Unfinished().erase(hidden_);
  hold.unlock();
  hidden_.clear();
  return Status();
}

class WindowsFileSystem : public FileSystem {
 public:
  PathKind KindOf(const std::string& path) override;
  std::vector<std::string> ListDirectory(const std::string& directory) override;
  Result<std::unique_ptr<InputFile>> OpenPath(const std::string& path,
                                              std::size_t buffer_size) override;
  Result<std::unique_ptr<OutputFile>> CreatePath(const std::string& path,
                                                 std::size_t buffer_size) override;
  Result<std::unique_ptr<InputFile>> OpenStandardInput(std::size_t buffer_size) override;
  Result<std::unique_ptr<OutputFile>> CreateStandardOutput(std::size_t buffer_size) override;
  Status NotFound() override { return Failure(ERROR_FILE_NOT_FOUND); }
};

PathKind WindowsFileSystem::KindOf(const std::string& path) {
  const std::wstring wide = SystemPath(Widen(path));
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kDirectory : PathKind::kFile;
  }
  // A link: what it leads to counts.
  HANDLE target = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) return PathKind::kLinkToNothing;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(target, &info) != 0;
  CloseHandle(target);
  if (!known) return PathKind::kLinkToNothing;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kDirectory
                                                            : PathKind::kFile;
}

std::vector<std::string> WindowsFileSystem::ListDirectory(const std::string& directory) {
  std::vector<std::string> names;
  const std::wstring pattern = SystemPath(Widen(directory) + L"*");
  WIN32_FIND_DATAW found{};
  HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

Result<std::unique_ptr<InputFile>> WindowsFileSystem::OpenPath(const std::string& path,
                                                               std::size_t buffer_size) {
  const std::wstring wide = SystemPath(Widen(path));
  // Others may replace the file while it is read: the output may be it.
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastFailure();
  std::size_t size = 0;
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      CloseHandle(handle);
      return Failure(ERROR_ACCESS_DENIED);
    }
    LARGE_INTEGER bytes{};
    if (GetFileSizeEx(handle, &bytes)) size = static_cast<std::size_t>(bytes.QuadPart);
  }
  return std::make_unique<HandleInput>(handle, size, buffer_size);
}

Result<std::unique_ptr<OutputFile>> WindowsFileSystem::CreatePath(const std::string& path,
                                                                  std::size_t buffer_size) {
  auto file = std::make_unique<HandleOutputFile>(buffer_size);
  if (Status begun = file->Begin(Widen(path)); !begun.ok()) return begun;
  return file;
}

Result<std::unique_ptr<OutputFile>> WindowsFileSystem::CreateStandardOutput(
    std::size_t buffer_size) {
  auto file = std::make_unique<HandleOutputFile>(buffer_size);
  if (Status begun = file->BeginStandardOutput(); !begun.ok()) return begun;
  return file;
}

Result<std::unique_ptr<InputFile>> WindowsFileSystem::OpenStandardInput(std::size_t buffer_size) {
  HANDLE handle = OwnCopy(STD_INPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE) return LastFailure();
  return std::make_unique<HandleInput>(handle, 0, buffer_size);
}

}  // namespace

std::unique_ptr<FileSystem> NewWindowsFileSystem() { return std::make_unique<WindowsFileSystem>(); }

void RemoveUnfinishedFiles() {
  std::lock_guard<std::mutex> hold(unfinished_lock);
  for (const std::wstring& name : Unfinished()) DeleteFileW(name.c_str());
}

void EndFileWrites() {
  // The thread that writes holds the lock only around a file's creation and
  // around its taking its name.
  // It is kept to the process's end: no hidden file is made after this.
  unfinished_lock.lock();
  for (const std::wstring& name : Unfinished()) DeleteFileW(name.c_str());
}

}  // namespace morvenix
