// SPDX-License-Identifier: MIT
// A directory of the fuzzing process under /tmp, made once with a few files
// and removed when the process ends; a way to run one input with it as the
// current directory; and a listing of it, to show that a run changed nothing
// on the disk.
#ifndef MORVENIX_TESTS_FUZZ_SCRATCH_DIR_H_
#define MORVENIX_TESTS_FUZZ_SCRATCH_DIR_H_

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/fuzz/fuzz_input.h"

namespace morvenix::fuzz {

// What a listing keeps of each entry: enough to see it created, removed,
// renamed, written or changed in kind.
struct EntryState {
  bool directory;
  std::uintmax_t size;
  std::int64_t modified_ns;
  std::uintmax_t inode;
  bool operator==(const EntryState& o) const {
    return std::tie(directory, size, modified_ns, inode) ==
           std::tie(o.directory, o.size, o.modified_ns, o.inode);
  }
};
using Listing = std::map<std::string, EntryState>;

inline char* ScratchPath() {
  static char path[] = "/tmp/morvenix_fuzz.XXXXXX";
  return path;
}

// The current directory of the process before a run went into the scratch
// directory (libFuzzer's corpus and artifact paths are relative to it).
inline char* HomePath() {
  static char path[PATH_MAX];
  return path;
}

inline void GoHome() {
  if (HomePath()[0] != '\0' && chdir(HomePath()) != 0) std::abort();
}

inline void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchPath(), ignored);
}

// Makes the directory with `files` (relative names; one ending in "/" is a
// directory). Call once per process.
inline void MakeScratch(const std::vector<std::string>& files) {
  FUZZ_CHECK(mkdtemp(ScratchPath()) != nullptr);
  std::atexit(RemoveScratch);
  FUZZ_CHECK(getcwd(HomePath(), PATH_MAX) != nullptr);
  before_failure = GoHome;
  for (const std::string& f : files) {
    std::string path = std::string(ScratchPath()) + "/" + f;
    if (f.back() == '/') {
      FUZZ_CHECK(mkdir(path.c_str(), 0755) == 0);
    } else {
      std::ofstream(path, std::ios::binary) << "contents of " << f << "\n";
    }
  }
}

// The scratch directory as the current one while it lives; libFuzzer reads
// and writes its files only between runs, in the directory it started in.
class InScratch {
 public:
  InScratch() { FUZZ_CHECK(chdir(ScratchPath()) == 0); }
  ~InScratch() { GoHome(); }
  InScratch(const InScratch&) = delete;
  InScratch& operator=(const InScratch&) = delete;
};

// Every entry under the scratch directory, its top included.
inline Listing ListScratch() {
  Listing listing;
  auto add = [&](const std::string& path) {
    struct stat st {};
    FUZZ_CHECK(lstat(path.c_str(), &st) == 0);
    listing[path] = {S_ISDIR(st.st_mode), static_cast<std::uintmax_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     static_cast<std::uintmax_t>(st.st_ino)};
  };
  add(ScratchPath());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ScratchPath())) {
    add(entry.path().string());
  }
  return listing;
}

}  // namespace morvenix::fuzz

#endif  // MORVENIX_TESTS_FUZZ_SCRATCH_DIR_H_
