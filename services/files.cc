#include "services/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "services/cp437.h"

namespace morvenix {
namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// No host path holds a NUL byte; a name with one names no file.
bool HoldsNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Splits a host path into its directory ("" for the current one, with its
// final slash) and its last part.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Calls `visit` with each entry name of `directory` (code page 437 form and
// host form) until it returns true.
template <typename Visit>
bool AnyEntry(const std::string& directory, Visit visit) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                          closedir);
  if (!dir) return false;
  while (dirent* entry = readdir(dir.get())) {
    std::string host = entry->d_name;
    if (host == "." || host == "..") continue;
    if (visit(Utf8ToCp437(host), host)) return true;
  }
  return false;
}

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

bool GlobMatch(std::string_view p, std::string_view n) {
  // Iterative matching with one backtrack point for the last "*".
  std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(n[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (GlobMatch(pattern, name)) return true;
  // As in DOS, "NAME.*" also matches NAME without any extension, and "*.*"
  // matches every file.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

std::string HostPath(std::string_view name) {
  // The system would take such a name only up to its NUL: another file.
  if (HoldsNul(name)) return std::string();
  std::string exact = Cp437ToUtf8(name);
  if (exact.empty() || Exists(exact)) return exact;
  const auto split = SplitPath(exact);
  const std::string& directory = split.first;
  const std::string& last = split.second;
  std::string wanted = Utf8ToCp437(last);
  std::string found;
  AnyEntry(directory, [&](const std::string& entry, const std::string& host) {
    if (!EqualFolded(entry, wanted)) return false;
    found = directory + host;
    return true;
  });
  return found.empty() ? exact : found;
}

Integer FileExists(std::string_view name) {
  if (name.empty() || HoldsNul(name)) return kFalse;
  std::string path = Cp437ToUtf8(name);
  const auto split = SplitPath(path);
  const std::string& directory = split.first;
  const std::string& last = split.second;
  if (last.find_first_of("?*") == std::string::npos) {
    if (IsRegularFile(path)) return kTrue;
    std::string wanted = Utf8ToCp437(last);
    return AnyEntry(directory,
                    [&](const std::string& entry, const std::string& host) {
                      return EqualFolded(entry, wanted) && IsRegularFile(directory + host);
                    })
               ? kTrue
               : kFalse;
  }
  std::string pattern = Utf8ToCp437(last);
  return AnyEntry(directory,
                  [&](const std::string& entry, const std::string& host) {
                    return WildcardMatch(pattern, entry) && IsRegularFile(directory + host);
                  })
             ? kTrue
             : kFalse;
}

Channels::Channel* Channels::Open(int channel, bool input) {
  if (channel < 1 || channel > kCount) return nullptr;
  Channel& c = channels_[channel - 1];
  if (c.file) return nullptr;
  c.input = input;
  return &c;
}

void Channels::OpenInput(std::string_view name, int channel) {
  Channel* c = Open(channel, true);
  if (!c || name.empty()) return;
  std::string path = HostPath(name);
  if (!IsRegularFile(path)) return;
  c->file = std::fopen(path.c_str(), "rb");
}

void Channels::OpenOutput(std::string_view name, int channel) {
  Channel* c = Open(channel, false);
  if (!c || name.empty()) return;
  c->file = std::fopen(HostPath(name).c_str(), "wb");
}

Integer Channels::AtEnd(int channel) {
  if (channel < 1 || channel > kCount) return kTrue;
  Channel& c = channels_[channel - 1];
  if (!c.file || !c.input) return kTrue;
  int next = std::getc(c.file);
  if (next == EOF) return kTrue;
  std::ungetc(next, c.file);
  return kFalse;
}

Text Channels::ReadLine(int channel) {
  if (channel < 1 || channel > kCount) return Text();
  Channel& c = channels_[channel - 1];
  if (!c.file || !c.input) return Text();
  Text line;
  int byte;
  while ((byte = std::getc(c.file)) != EOF) {
    if (byte == '\r') {
      int next = std::getc(c.file);
      if (next != '\n' && next != EOF) std::ungetc(next, c.file);
      break;
    }
    line += static_cast<char>(byte);
  }
  return line;
}

void Channels::PrintLine(int channel, std::string_view text) {
  if (channel < 1 || channel > kCount) return;
  Channel& c = channels_[channel - 1];
  if (!c.file || c.input) return;
  std::fwrite(text.data(), 1, text.size(), c.file);
  std::fwrite("\r\n", 1, 2, c.file);
  std::fflush(c.file);
}

void Channels::CloseAll() {
  for (int i = kCount; i >= 1; --i) {
    Channel& c = channels_[i - 1];
    if (c.file) std::fclose(c.file);
    c = Channel{};
  }
}

}  // namespace morvenix
