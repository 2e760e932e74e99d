// SPDX-License-Identifier: MIT
// Runs a real binary as a child process without a terminal, for end-to-end
// tests of what reaches standard output, standard error and the exit status.
#ifndef MORVENIX_TESTS_SUPPORT_SUBPROCESS_H_
#define MORVENIX_TESTS_SUPPORT_SUBPROCESS_H_

#include <filesystem>
#include <string>
#include <vector>

namespace morvenix::tests {

struct RunOptions {
  std::vector<std::string> arguments;  // after the program name
  // NAME=value entries added to (or replacing in) the inherited environment.
  std::vector<std::string> environment;
  std::string input;         // bytes on standard input, then its end
  bool close_input = false;  // no standard input at all (fd 0 closed)
  std::string directory;     // working directory; empty for the current one
  bool new_session = true;   // setsid(): no controlling terminal
  int timeout_seconds = 20;  // killed after this; `timed_out` is then set
};

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  bool timed_out = false;
  std::string output;  // standard output
  std::string errors;  // standard error
};

RunResult RunBinary(const std::string& path, const RunOptions& options);

// This process's environment with the NAME=value entries of `extra` added or
// put in place of the inherited ones of their names.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra);

// A fresh directory under the system's temporary directory, removed with its
// contents when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  // The entries of the directory with their contents, sorted by name.
  std::vector<std::pair<std::string, std::string>> Snapshot() const;

 private:
  std::string path_;
};

// The process's working directory moved to `path` for the object's life and
// put back when it goes: for tests that hand relative names to code that
// cannot hold every byte of an absolute one. Throws when `path` cannot be
// entered.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_SUPPORT_SUBPROCESS_H_
