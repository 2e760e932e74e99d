// SPDX-License-Identifier: MIT
// The file systems of the write-fault matrix and what its tests share: the
// ways an output can stand before pex writes it, and the files they lay out
// and read back.
#ifndef MORVENIX_TESTS_E2E_FILE_SYSTEM_MATRIX_H_
#define MORVENIX_TESTS_E2E_FILE_SYSTEM_MATRIX_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/mounted_file_system.h"
#include "tests/support/read_file.h"
#include "tests/support/subprocess.h"

namespace morvenix::tests {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

struct FileSystemKind {
  const char* name;
  const char* type;
  std::size_t small;  // bytes of the file system that is filled up
  std::size_t large;  // bytes that hold a 200 MiB conversion two times over, or
                      // on btrfs its room for a write in place
  // Bytes converted onto the full disk: on btrfs more than one write of pex
  // takes, so that a copy on write can run out in the middle of the copy.
  std::size_t input = 256 * 1024;
};

void PrintTo(const FileSystemKind& kind, std::ostream* out);

// ext4; ext2 without fallocate; tmpfs; vfat without owners, links or unnamed
// files; bindfs, a FUSE file system without unnamed files or fallocate;
// btrfs, which copies every block it writes.
const std::vector<FileSystemKind>& FileSystemKinds();
std::string KindName(const ::testing::TestParamInfo<FileSystemKind>& kind);

// How the output stands before the run, which decides the way pex takes.
enum class Way {
  kNewFile,         // no output yet
  kRename,          // an output of one link, replaced by rename
  kInPlaceGrowing,  // an output with a second link, written in place, longer
  kInPlaceCutting,  // the same, shorter
  kInPlaceFromTmp,  // an output in a read-only directory, completed in TMPDIR or /tmp
};

// The ways whose output has a second name, "out.link".
bool InPlace(Way way);
// The words that start pex for `way`: in a read-only directory, as a user
// whom the permissions bind.
std::vector<std::string> Starter(Way way);

// The names in `directory`, without "." and "..".
std::vector<std::string> Names(const std::string& directory);
void WriteFile(const std::string& path, const std::string& bytes);
RunOptions WithArguments(std::vector<std::string> arguments);
// What pex's command line makes of `input`, on the test's own directory.
std::string Converted(const std::string& input);

// Lays out the output for `way` in `fs`: "out" (and its second name
// "out.link") holding `old`; for kInPlaceFromTmp writable by all in a
// read-only directory (until Unlock). False with `skip` where the file
// system cannot (no links).
bool LayOutOld(const MountedFileSystem& fs, Way way, const std::string& old, std::string& skip);
// Makes the file system's directory writable again.
void Unlock(const MountedFileSystem& fs);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_E2E_FILE_SYSTEM_MATRIX_H_
