// SPDX-License-Identifier: MIT
#include "tests/e2e/fault_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "tests/support/temp_dir.h"

namespace morvenix::tests {
namespace {

namespace fs = std::filesystem;

// Builds a real directory tree from a list of entries and later compares the tree on disk with
// another such list. LayOut works in passes over the list, since some steps undo or block others.
// ExpectHolds first walks the tree into a map keyed by relative path, then takes out each expected
// entry as it is compared, so that what remains in the map is unexpected. Differences are added as
// non-fatal failures, so one call can report several.
const char* KindName(FileEntry::Kind kind) {
  switch (kind) {
    case FileEntry::Kind::kFile:
      return "a file";
    case FileEntry::Kind::kLink:
      return "a symbolic link";
    case FileEntry::Kind::kDirectory:
      return "a directory";
    case FileEntry::Kind::kFifo:
      return "a FIFO";
    case FileEntry::Kind::kHardLink:
      return "a hard link";
  }
  return "?";
}

// Uses lstat, so a link's own owner is reported and not its target's. On failure every mode bit is
// set, which ExpectHolds records as mode 07777.
struct stat StatOf(const fs::path& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) st.st_mode = static_cast<mode_t>(-1);
  return st;
}

// The converter's new files are ".<name>.<8 letters>~" beside their target.
bool TemporaryName(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  // Only the two ends and the length count: ".a~" passes, ".~" does not.
  return name.size() > 2 && name.front() == '.' && name.back() == '~';
}

// A short account of how two byte strings differ, for files too big to print.
std::string Difference(const std::string& expected, const std::string& actual) {
  // The four-iterator form stops at the end of the shorter string. With "old" expected and "older"
  // found, the text says 5 bytes instead of 3, first difference at byte 3.
  auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  std::size_t at = static_cast<std::size_t>(mismatch.first - expected.begin());
  std::string text = std::to_string(actual.size()) + " bytes instead of " +
                     std::to_string(expected.size()) + ", first difference at byte " +
                     std::to_string(at);
  if (expected.size() <= 80 && actual.size() <= 80) {
    text += ": \"" + actual + "\" instead of \"" + expected + "\"";
  }
  return text;
}

}  // namespace

void LayOut(const TempDir& dir, const std::vector<FileEntry>& entries) {
  for (const FileEntry& e : entries) {
    // Missing parents are made too, so a nested directory may be listed before its parent.
    if (e.kind == FileEntry::Kind::kDirectory) fs::create_directories(dir.File(e.path));
  }
  for (const FileEntry& e : entries) {
    if (e.kind == FileEntry::Kind::kFile) {
      dir.Write(e.path, e.content);
      // Set after the bytes are written, so that a file of mode 0 still gets its content.
      if (e.mode >= 0) chmod(dir.File(e.path).c_str(), static_cast<mode_t>(e.mode));
    } else if (e.kind == FileEntry::Kind::kLink) {
      // The target is stored as given and need not exist; a relative one is resolved from the
      // link's own directory.
      fs::create_symlink(e.content, dir.File(e.path));
    } else if (e.kind == FileEntry::Kind::kFifo) {
      mkfifo(dir.File(e.path).c_str(), static_cast<mode_t>(e.mode >= 0 ? e.mode : 0644));
      // mkfifo's mode is cut by the umask: 0666 under 022 would become 0644.
      if (e.mode >= 0) chmod(dir.File(e.path).c_str(), static_cast<mode_t>(e.mode));
    } else if (e.kind == FileEntry::Kind::kHardLink) {
      // The file must already exist, so its entry has to come before the hard link's.
      fs::create_hard_link(dir.File(e.content), dir.File(e.path));
    }
  }
  for (const FileEntry& e : entries) {
    if (e.owner >= 0 || e.group >= 0) {
      // An id of -1 leaves that owner or group unchanged.
      if (lchown(dir.File(e.path).c_str(), static_cast<uid_t>(e.owner),
                 static_cast<gid_t>(e.group)) != 0) {
        ADD_FAILURE() << "cannot give " << e.path << " away";
      }
      // A change of owner clears the set-ID bits: the mode comes after.
      if (e.kind == FileEntry::Kind::kFile && e.mode >= 0) {
        chmod(dir.File(e.path).c_str(), static_cast<mode_t>(e.mode));
      }
    }
  }
  for (const FileEntry& e : entries) {
    if (e.kind == FileEntry::Kind::kDirectory && e.mode >= 0) {
      chmod(dir.File(e.path).c_str(), static_cast<mode_t>(e.mode));
    }
  }
}

void ExpectHolds(const TempDir& dir, const std::vector<FileEntry>& expected) {
  std::map<std::string, FileEntry> found;
  for (auto it = fs::recursive_directory_iterator(dir.path()); it != fs::end(it); ++it) {
    std::string path = it->path().lexically_relative(dir.path()).string();
    FileEntry entry;
    entry.path = path;
    struct stat st = StatOf(it->path());
    entry.mode = static_cast<int>(st.st_mode & 07777);
    entry.owner = static_cast<int>(st.st_uid);
    entry.group = static_cast<int>(st.st_gid);
    // Asked first, because is_directory and is_fifo follow links: a link to a directory would be
    // recorded as a directory.
    if (it->is_symlink()) {
      entry.kind = FileEntry::Kind::kLink;
      entry.content = fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      entry.kind = FileEntry::Kind::kDirectory;
    } else if (it->is_fifo()) {
      // The content is not read, as opening a FIFO for reading can wait for a writer.
      entry.kind = FileEntry::Kind::kFifo;
    } else if ((st.st_mode & S_IRUSR) == 0 && st.st_uid == geteuid()) {
      // A file of the test's own that it made unreadable: readable for the
      // moment of reading, as root reads it anyway.
      chmod(it->path().c_str(), st.st_mode | S_IRUSR);
      entry.content = dir.Read(path);
      // entry.mode was taken before the change, so the comparison still sees the original bits.
      chmod(it->path().c_str(), st.st_mode & 07777);
    } else {
      entry.content = dir.Read(path);
    }
    found[path] = entry;
  }
  for (const FileEntry& want : expected) {
    auto it = found.find(want.path);
    if (it == found.end()) {
      ADD_FAILURE() << want.path << " is missing";
      continue;
    }
    const FileEntry& have = it->second;
    // The walk never records kHardLink, so every name of a shared file must be expected as a plain
    // file.
    if (have.kind != want.kind) {
      ADD_FAILURE() << want.path << " is " << KindName(have.kind) << ", not "
                    << KindName(want.kind);
    } else if (have.kind == FileEntry::Kind::kLink && have.content != want.content) {
      ADD_FAILURE() << want.path << " points to " << have.content << ", not " << want.content;
    } else if (have.kind == FileEntry::Kind::kFile && have.content != want.content) {
      ADD_FAILURE() << want.path << " holds " << Difference(want.content, have.content);
    }
    if (want.mode >= 0 && have.mode != want.mode) {
      ADD_FAILURE() << want.path << " has mode 0" << std::oct << have.mode << ", not 0" << want.mode
                    << std::dec;
    }
    if ((want.owner >= 0 && have.owner != want.owner) ||
        (want.group >= 0 && have.group != want.group)) {
      ADD_FAILURE() << want.path << " belongs to " << have.owner << ":" << have.group << ", not "
                    << want.owner << ":" << want.group;
    }
    // Erased even after a mismatch, so that the entry is not reported again as unexpected. A path
    // listed twice in expected would be called missing the second time.
    found.erase(it);
  }
  for (const auto& [path, entry] : found) {
    ADD_FAILURE() << "unexpected " << KindName(entry.kind) << " " << path
                  << (TemporaryName(path) ? " (a temporary file left behind)" : "");
  }
}

}  // namespace morvenix::tests
