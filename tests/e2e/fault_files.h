// SPDX-License-Identifier: MIT
// What a directory holds, declared as a list of entries, for the fault
// matrix: a row lays its files out, runs a program against them and then
// names everything that must be there afterwards, so that a changed file, a
// link made into a file or a temporary file left behind shows as a failure
// naming the entry.
#ifndef MORVENIX_TESTS_E2E_FAULT_FILES_H_
#define MORVENIX_TESTS_E2E_FAULT_FILES_H_

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace morvenix::tests {

struct FileEntry {
  enum class Kind { kFile, kLink, kDirectory, kFifo, kHardLink };
  Kind kind = Kind::kFile;
  std::string path;     // relative to the directory, "ro/out.txt"
  std::string content;  // a file's bytes, a link's target, a hard link's file
  int mode = -1;        // permission bits; -1: as created, and not compared
  int owner = -1;       // user and group ids; -1: as created, and not compared
  int group = -1;
};

inline FileEntry File(std::string path, std::string content, int mode = -1) {
  return {FileEntry::Kind::kFile, std::move(path), std::move(content), mode};
}
inline FileEntry Link(std::string path, std::string target) {
  return {FileEntry::Kind::kLink, std::move(path), std::move(target), -1};
}
inline FileEntry Directory(std::string path, int mode = -1) {
  return {FileEntry::Kind::kDirectory, std::move(path), "", mode};
}
inline FileEntry Fifo(std::string path, int mode = -1) {
  return {FileEntry::Kind::kFifo, std::move(path), "", mode};
}
// Laid out as another name of the file at `file`; found as a file.
inline FileEntry HardLink(std::string path, std::string file) {
  return {FileEntry::Kind::kHardLink, std::move(path), std::move(file), -1};
}
// The entry, owned by `owner` and `group` (laid out by root).
inline FileEntry OwnedBy(FileEntry entry, int owner, int group) {
  entry.owner = owner;
  entry.group = group;
  return entry;
}

// Creates the entries in `dir`: directories first, then files and links, and
// the directories' modes and owners last, so that a read-only directory can
// still be filled.
void LayOut(const TempDir& dir, const std::vector<FileEntry>& entries);

// Adds a test failure for each difference between what `dir` holds (all the
// way down, links not followed) and `expected`: an entry missing, of another
// kind, with other bytes, another target, other permissions or owner, and every
// entry that should not be there (a temporary file is named as one).
void ExpectHolds(const TempDir& dir, const std::vector<FileEntry>& expected);

}  // namespace morvenix::tests

#endif  // MORVENIX_TESTS_E2E_FAULT_FILES_H_
