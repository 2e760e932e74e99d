// SPDX-License-Identifier: MIT
// Ways of making the file system refuse, for the failure tests: a directory
// that cannot be written even by root, and a file size limit that stands in
// for a full disk.
#ifndef MORVENIX_TESTS_SUPPORT_FILE_FAULTS_H_
#define MORVENIX_TESTS_SUPPORT_FILE_FAULTS_H_

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace morvenix::tests {

// While it lives, this thread obeys file permissions even when it runs as
// root: the capabilities that override them leave its effective set (they
// stay permitted and come back at the end).
class PermissionsObeyed {
 public:
  PermissionsObeyed() {
    if (geteuid() != 0) return;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      lowered[cap / 32].effective &= ~(1u << (cap % 32));
    }
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~PermissionsObeyed() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
  }
  PermissionsObeyed(const PermissionsObeyed&) = delete;
  PermissionsObeyed& operator=(const PermissionsObeyed&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

// The words a child process is started with so that it obeys file
// permissions even as root (setpriv drops the overriding capabilities); empty
// when not root.
inline std::vector<std::string> PermissionsObeyedCommand() {
  if (geteuid() != 0) return {};
  return {"/usr/bin/setpriv", "--inh-caps=-all",
          "--bounding-set=-dac_override,-dac_read_search,-fowner"};
}

// A copy of a program that any user may run, for starting it as another
// user: the build tree may lie under a directory that only its owner can
// enter (a clone made in `mktemp -d`). Removed with the object.
class ProgramForAnyUser {
 public:
  explicit ProgramForAnyUser(const std::string& program) {
    char pattern[] = "/tmp/morvenix-program-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    directory_ = pattern;
    chmod(pattern, 0755);
    path_ = directory_ + "/" + std::filesystem::path(program).filename().string();
    std::error_code error;
    std::filesystem::copy_file(program, path_, error);
    chmod(path_.c_str(), 0755);
  }
  ~ProgramForAnyUser() {
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
  }
  ProgramForAnyUser(const ProgramForAnyUser&) = delete;
  ProgramForAnyUser& operator=(const ProgramForAnyUser&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string directory_;
  std::string path_;
};

// While it lives, no file of this process (or of a child started meanwhile)
// may grow past `bytes`: a write past it fails (EFBIG) as on a full disk.
// SIGXFSZ is ignored meanwhile, as the programs' process set-up does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved_action_);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    sigaction(SIGXFSZ, &saved_action_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  struct sigaction saved_action_ {};
};

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_FILE_FAULTS_H_
