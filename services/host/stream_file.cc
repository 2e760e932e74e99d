#include "services/host/stream_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <new>

#include "services/file_names.h"
#include "services/host/posix_files.h"

namespace morvenix {
namespace {

std::size_t PageSize() {
  static const std::size_t size = [] {
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
  }();
  return size;
}

// Follows symbolic links from `path` to the file they finally name, which
// need not exist.
HostError ResolveLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return HostError{};
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return HostError::Last();
    if (static_cast<std::size_t>(n) == link.size()) return HostError{ENAMETOOLONG};
    link.resize(static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : std::string(SplitName(path).directory) + link;
  }
  return HostError{ELOOP};
}

// Creates a new empty file in `directory` whose name starts with `base`, with
// the permissions a new file gets (0666 less the umask); -1 and errno when it
// cannot.
int CreateBeside(const std::string& directory, std::string_view base, std::string& created) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long seed =
      static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
  // Names stay well inside the usual 255-byte limit.
  std::string stem = directory + "." + std::string(base.substr(0, 200)) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    char suffix[16];
    for (int i = 0; i < 8; ++i)
      suffix[i] = "0123456789abcdefghijklmnopqrstuv"[(seed >> (i * 5 + 20)) & 31];
    suffix[8] = '\0';
    created = stem + suffix + "~";
    int fd = open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

PageBuffer::PageBuffer(std::size_t size) : size_(size) {
  std::size_t page = PageSize();
  mapped_ = (size == 0 ? 1 : (size + page - 1) / page) * page;
  void* memory = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(memory);
}

PageBuffer::~PageBuffer() { munmap(data_, mapped_); }

StreamInput::StreamInput(std::size_t buffer_size)
    : buffers_{PageBuffer(buffer_size == 0 ? 1 : buffer_size),
               PageBuffer(buffer_size == 0 ? 1 : buffer_size)} {}

StreamInput::~StreamInput() {
  if (reader_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      changed_.notify_all();
    }
    reader_.join();
  }
}

bool StreamInput::Open(std::string_view name) {
  std::string path = HostPath(name);
  if (path.empty()) {
    reason_ = HostError{ENOENT}.Words();
    return false;
  }
  fd_.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC));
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
  if (S_ISREG(st.st_mode)) size_ = static_cast<std::size_t>(st.st_size);
  posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  reader_ = std::thread([this] { ReadLoop(); });
  return true;
}

HostError StreamInput::Fill(char* buffer, std::size_t capacity, std::size_t& size) {
  size = 0;
  while (size < capacity) {
    ssize_t n = read(fd_.get(), buffer + size, capacity - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return HostError::Last();
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  return HostError{};
}

void StreamInput::ReadLoop() {
  for (int slot = 0;; slot ^= 1) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return slots_[slot].state == Slot::kFree || stopping_; });
      if (stopping_) return;
    }
    std::size_t size = 0;
    HostError error = Fill(buffers_[slot].data(), buffers_[slot].size(), size);
    std::lock_guard<std::mutex> lock(mutex_);
    slots_[slot] = Slot{Slot::kFilled, size, error};
    changed_.notify_all();
    // The end of the file and a failure are the last pieces.
    if (size == 0 || error.failed()) return;
  }
}

bool StreamInput::Next(std::string_view& piece) {
  piece = std::string_view();
  if (!fd_.valid()) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  if (holding_) {
    slots_[next_ ^ 1].state = Slot::kFree;
    changed_.notify_all();
  }
  changed_.wait(lock, [&] { return slots_[next_].state == Slot::kFilled; });
  const Slot& slot = slots_[next_];
  if (slot.error.failed()) {
    reason_ = slot.error.Words();
    holding_ = false;
    return false;
  }
  piece = std::string_view(buffers_[next_].data(), slot.size);
  holding_ = slot.size > 0;
  if (holding_) next_ ^= 1;
  return true;
}

ReplacementFile::ReplacementFile(std::size_t buffer_size)
    : buffers_{PageBuffer(buffer_size == 0 ? 1 : buffer_size),
               PageBuffer(buffer_size == 0 ? 1 : buffer_size)} {}

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::Fail(HostError error) {
  reason_ = error.Words();
  Abandon();
  return false;
}

bool ReplacementFile::Begin(std::string_view name) {
  target_ = HostPath(name);
  if (target_.empty()) return Fail(HostError{ENOENT});
  if (HostError error = ResolveLinks(target_); error.failed()) return Fail(error);
  struct stat st {};
  if (stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(HostError{EISDIR});
    if (!S_ISREG(st.st_mode)) {
      direct_ = true;
      fd_.Reset(open(target_.c_str(), O_WRONLY | O_CLOEXEC));
      if (!fd_.valid()) return Fail(HostError::Last());
    } else {
      replaces_ = true;
      mode_ = st.st_mode & 07777;
      owner_ = st.st_uid;
      group_ = st.st_gid;
    }
  }
  if (!direct_) {
    NameParts parts = SplitName(target_);
    fd_.Reset(CreateBeside(std::string(parts.directory), parts.last, temporary_));
    if (!fd_.valid()) {
      temporary_.clear();
      return Fail(HostError::Last());
    }
  }
  writer_ = std::thread([this] { WriteLoop(); });
  return true;
}

bool ReplacementFile::Reserve(std::size_t bytes) {
  if (!fd_.valid()) return false;
  if (direct_ || bytes == 0) return true;
  // The space is set aside past the end of the file, which keeps its size.
  if (fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0 ||
      errno != ENOSPC) {
    return true;
  }
  return Fail(HostError{ENOSPC});
}

void ReplacementFile::WriteLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return queued_ >= 0 || stopping_; });
    if (queued_ < 0) return;
    const char* bytes = buffers_[queued_].data();
    std::size_t size = queued_size_;
    HostError error = write_error_;
    lock.unlock();
    if (!error.failed()) error = WriteAll(fd_.get(), std::string_view(bytes, size));
    lock.lock();
    write_error_ = error;
    queued_ = -1;
    changed_.notify_all();
  }
}

bool ReplacementFile::Submit(std::size_t size) {
  if (!fd_.valid()) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queued_ < 0; });
  if (write_error_.failed()) {
    reason_ = write_error_.Words();
    return false;
  }
  if (size == 0) return true;
  queued_ = current_;
  queued_size_ = size;
  current_ ^= 1;
  changed_.notify_all();
  return true;
}

HostError ReplacementFile::StopWriter() {
  if (!writer_.joinable()) return HostError{};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  writer_.join();
  return write_error_;
}

bool ReplacementFile::Commit() {
  if (!fd_.valid()) return false;
  if (HostError error = StopWriter(); error.failed()) return Fail(error);
  if (replaces_) {
    // Owner first: a change of owner clears the set-user and set-group bits.
    // Either may be refused (not the owner, a file system without them); the
    // new file then has what a new file gets.
    if (fchown(fd_.get(), owner_, group_) != 0) {
      (void)!fchown(fd_.get(), static_cast<uid_t>(-1), group_);
    }
    (void)!fchmod(fd_.get(), mode_);
  }
  if (HostError error = fd_.Close(); error.failed()) return Fail(error);
  if (!direct_ && rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(HostError::Last());
  temporary_.clear();
  return true;
}

void ReplacementFile::Abandon() {
  StopWriter();
  fd_.Close();
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace morvenix
