// SPDX-License-Identifier: MIT
#include "tests/e2e/file_system_matrix.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"

namespace morvenix::tests {

// Supplies the table of file systems that parameterizes the tests, and the steps around a run of
// pex. The chosen Way decides both the words that start pex and the files laid out beforehand.
// After the read-only layout, Unlock has to come before a user bound by permissions can add or
// remove names there.
void PrintTo(const FileSystemKind& kind, std::ostream* out) { *out << kind.name; }

const std::vector<FileSystemKind>& FileSystemKinds() {
  // An entry without a fifth value keeps the default input of 256 KiB; btrfs alone sets its own, 6
  // MiB.
  static const std::vector<FileSystemKind> kinds = {
      {"Ext4", "ext4", 16 * kMiB, 640 * kMiB},
      {"Ext2", "ext2", 16 * kMiB, 640 * kMiB},
      {"Tmpfs", "tmpfs", 16 * kMiB, 640 * kMiB},
      {"Vfat", "vfat", 16 * kMiB, 640 * kMiB},
      {"Bindfs", "bindfs", 16 * kMiB, 640 * kMiB},
      {"Btrfs", "btrfs", 128 * kMiB, 1024 * kMiB, 6 * kMiB},
  };
  return kinds;
}

std::string KindName(const ::testing::TestParamInfo<FileSystemKind>& kind) {
  return kind.param.name;
}

bool InPlace(Way way) { return way == Way::kInPlaceGrowing || way == Way::kInPlaceCutting; }

std::vector<std::string> Starter(Way way) {
  return way == Way::kInPlaceFromTmp ? PermissionsObeyedCommand() : std::vector<std::string>{};
}

// The names in `directory`, without "." and "..".
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  // A directory that cannot be opened gives an empty list, the same as an empty one; the order is
  // readdir's.
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // "wb" cuts an existing file to nothing but keeps its inode, so its other links show the new
  // bytes too.
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

RunOptions WithArguments(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

// What pex's command line makes of `input`, on the test's own directory.
std::string Converted(const std::string& input) {
  TempDir dir;
  dir.Write("in", input);
  RunResult result = RunBinary(PEX_BINARY, WithArguments({dir.File("in"), dir.File("out")}));
  // ASSERT macros need a void function, so a failed run is only recorded here and the text of
  // "out" is still returned.
  EXPECT_EQ(result.status, 0) << result.errors;
  return dir.Read("out");
}

// Lays out the output for `way` in `fs`: "out" (and its second name
// "out.link") holding `old`; for kInPlaceFromTmp writable by all in a
// read-only directory (until Unlock).
bool LayOutOld(const MountedFileSystem& fs, Way way, const std::string& old, std::string& skip) {
  if (way == Way::kNewFile) return true;
  WriteFile(fs.File("out"), old);
  if (way == Way::kInPlaceFromTmp) {
    // Set by chmod because the umask trims the mode fopen creates with; the directory is closed
    // last, once the file is in it.
    chmod(fs.File("out").c_str(), 0666);
    chmod(fs.path().c_str(), 0555);
  }
  if (InPlace(way) && link(fs.File("out").c_str(), fs.File("out.link").c_str()) != 0) {
    skip = std::string("no second link: ") + strerror(errno);
    // A skipped case then leaves nothing of its layout behind.
    std::remove(fs.File("out").c_str());
    return false;
  }
  return true;
}

void Unlock(const MountedFileSystem& fs) { chmod(fs.path().c_str(), 0755); }

}  // namespace morvenix::tests
