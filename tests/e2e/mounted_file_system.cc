// SPDX-License-Identifier: MIT
#include "tests/e2e/mounted_file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/loop.h>
#include <linux/magic.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/subprocess.h"

namespace morvenix::tests {
namespace {

constexpr long kFuseMagic = 0x65735546;

// The first of the usual places that holds the command, else empty.
std::string Command(const std::string& name) {
  for (const char* directory : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    std::string path = directory + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// Mounts made from now on stay in this process and its children, and go
// when they have all ended, however that comes.
bool OwnMountNamespace() {
  static const bool own = [] {
    if (unshare(CLONE_NEWNS) != 0) return false;
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return own;
}

// Why the command failed, in one line.
std::string Failure(const std::string& what, const RunResult& result) {
  std::string errors = result.errors;
  while (!errors.empty() && errors.back() == '\n') errors.pop_back();
  return what + " failed (status " + std::to_string(result.status) + "): " + errors;
}

void Pause() {
  timespec pause{0, 10 * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

}  // namespace

MountedFileSystem::MountedFileSystem(const std::string& type, std::size_t bytes) {
  if (geteuid() != 0) {
    refusal_ = "mounting a file system needs root";
    return;
  }
  mkdir(path().c_str(), 0755);
  if (!OwnMountNamespace()) {
    refusal_ = std::string("no mount namespace of the test's own: ") + strerror(errno);
    return;
  }
  if (type == "bindfs") {
    MountBindfs(bytes);
  } else {
    Mount(type, bytes);
  }
}

void MountedFileSystem::Mount(const std::string& type, std::size_t bytes) {
  if (type == "tmpfs") {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
      refusal_ = std::string("tmpfs cannot be mounted: ") + strerror(errno);
      return;
    }
    mounted_ = true;
    return;
  }
  const std::string mkfs = Command("mkfs." + type);
  const std::string losetup = Command("losetup");
  if (mkfs.empty() || losetup.empty()) {
    refusal_ = "no mkfs." + type + " or losetup here";
    return;
  }
  const std::string image = root_.File("image");
  if (truncate(image.c_str(), 0) != 0 && errno != ENOENT) return;
  int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    refusal_ = std::string("no image file: ") + strerror(errno);
    if (fd >= 0) close(fd);
    return;
  }
  close(fd);
  std::vector<std::string> words = {"-q", image};
  if (type == "ext4" || type == "ext2") words = {"-q", "-F", image};
  if (type == "btrfs") words = {"-q", "-f", image};
  if (type == "vfat") words = {image};
  RunOptions options;
  options.arguments = words;
  options.timeout_seconds = 60;
  RunResult made = RunBinary(mkfs, options);
  if (made.status != 0) {
    refusal_ = Failure("mkfs." + type, made);
    return;
  }
  options.arguments = {"-f", "--show", image};
  RunResult attached = RunBinary(losetup, options);
  if (attached.status != 0) {
    refusal_ = "no loop device: " + Failure("losetup", attached);
    return;
  }
  device_ = attached.output.substr(0, attached.output.find('\n'));
  // Held open until the mount holds it: the device then detaches itself
  // when its file system goes, on any way out of the test.
  int loop = open(device_.c_str(), O_RDWR | O_CLOEXEC);
  loop_info64 info{};
  if (loop >= 0 && ioctl(loop, LOOP_GET_STATUS64, &info) == 0) {
    info.lo_flags |= LO_FLAGS_AUTOCLEAR;
    ioctl(loop, LOOP_SET_STATUS64, &info);
  }
  if (mount(device_.c_str(), path().c_str(), type.c_str(), 0, nullptr) != 0) {
    refusal_ = type + " cannot be mounted here: " + strerror(errno);
  } else {
    mounted_ = true;
    // The file system holds only what the test puts there.
    rmdir(File("lost+found").c_str());
  }
  if (loop >= 0) close(loop);
}

void MountedFileSystem::MountBindfs(std::size_t bytes) {
  // bindfs over a small tmpfs, so that it can be filled.
  const std::string bindfs = Command("bindfs");
  if (bindfs.empty()) {
    refusal_ = "no bindfs here";
    return;
  }
  const std::string lower = root_.File("lower");
  mkdir(lower.c_str(), 0755);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tmpfs", lower.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    refusal_ = std::string("tmpfs cannot be mounted: ") + strerror(errno);
    return;
  }
  const pid_t parent = getpid();
  server_ = fork();
  if (server_ == 0) {
    setpgid(0, 0);
    // The server ends with the test, however the test ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    execl(bindfs.c_str(), bindfs.c_str(), "-f", lower.c_str(), path().c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  if (server_ < 0) {
    refusal_ = std::string("no process for bindfs: ") + strerror(errno);
    return;
  }
  setpgid(server_, server_);
  for (;;) {
    struct statfs fs {};
    if (statfs(path().c_str(), &fs) == 0 && fs.f_type == kFuseMagic) {
      mounted_ = true;
      return;
    }
    int status = 0;
    if (waitpid(server_, &status, WNOHANG) == server_) {
      server_ = -1;
      refusal_ = "bindfs cannot mount here (status " + std::to_string(status) + ")";
      return;
    }
    Pause();
  }
}

MountedFileSystem::~MountedFileSystem() {
  if (mounted_ && umount2(path().c_str(), 0) != 0) umount2(path().c_str(), MNT_DETACH);
  if (server_ > 0) {
    kill(-server_, SIGTERM);
    while (waitpid(server_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  const std::string lower = root_.File("lower");
  umount2(lower.c_str(), MNT_DETACH);
  if (!device_.empty()) {
    // Autoclear detaches it with the file system; this is for a device
    // whose mount failed or whose flag did not take.
    int loop = open(device_.c_str(), O_RDWR | O_CLOEXEC);
    if (loop >= 0) {
      loop_info64 info{};
      if (ioctl(loop, LOOP_GET_STATUS64, &info) == 0 &&
          std::strcmp(reinterpret_cast<const char*>(info.lo_file_name),
                      root_.File("image").substr(0, LO_NAME_SIZE - 1).c_str()) == 0) {
        ioctl(loop, LOOP_CLR_FD, 0);
      }
      close(loop);
    }
  }
}

void LeaveRoom(const MountedFileSystem& fs, const std::string& name, std::size_t room) {
  // Filled from below, where there is a below: FUSE is slow.
  const std::string path = fs.Below(name);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // Set aside where the file system can (fast), else written.
  std::vector<char> zeros(std::size_t{1} << 20, 'z');
  off_t size = 0;
  bool allocates = true;
  for (std::size_t piece = zeros.size(); piece >= 512;) {
    if (allocates) {
      if (fallocate(fd, 0, size, static_cast<off_t>(piece)) == 0) {
        size += static_cast<off_t>(piece);
        continue;
      }
      if (errno == EOPNOTSUPP) {
        allocates = false;
        continue;
      }
    } else {
      ssize_t n = write(fd, zeros.data(), piece);
      if (n > 0) {
        size += n;
        continue;
      }
    }
    if (errno == EINTR) continue;
    piece /= 2;
  }
  if (static_cast<std::size_t>(size) > room) {
    (void)!ftruncate(fd, size - static_cast<off_t>(room));
  } else {
    (void)!ftruncate(fd, 0);
  }
  fsync(fd);
  syncfs(fd);
  close(fd);
}

}  // namespace morvenix::tests
