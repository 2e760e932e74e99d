// SPDX-License-Identifier: MIT
#include "services/terminal/terminal_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "services/keys.h"
#include "services/terminal/masked_poll.h"
#include "services/terminal/terminal_guard.h"

namespace morvenix {
namespace {

// Turns the bytes of a file descriptor into keys. Read appends what arrives to bytes_, Settle
// parses the front of bytes_ into keys_, and PollKey takes from keys_; the waits repeat those two
// steps until a key, a cursor report, a change or the end turns up. ReadRawLine takes from bytes_
// without parsing. Once ended_ is set nothing more is read, but bytes already held are still
// settled.
std::int64_t NowMs() {
  timespec t{};
  // Monotonic, so that setting the wall clock neither cuts short nor stretches a pause or a
  // deadline.
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Raises the signal that a signal key read from a terminal stands for, if
// any; a key the mode disables (_POSIX_VDISABLE) stands for none.
void RaiseForSignal(unsigned char byte, unsigned char intr, unsigned char quit) {
  int signal_number = 0;
  // Without the first test a disabled key would match a real byte: on Linux _POSIX_VDISABLE is 0,
  // which a typed NUL also is.
  if (intr != _POSIX_VDISABLE && byte == intr) signal_number = SIGINT;
  if (quit != _POSIX_VDISABLE && byte == quit) signal_number = SIGQUIT;
  // The handlers put the terminal back before the process dies of it.
  if (signal_number != 0) raise(signal_number);
}

}  // namespace

// ISIG is left as found, so this mode does not itself decide who raises the signals. VMIN 1 with
// VTIME 0 lets a read return as soon as one byte is there.
termios KeyMode(termios found) {
  found.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  found.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  found.c_cc[VMIN] = 1;
  found.c_cc[VTIME] = 0;
  return found;
}

TerminalKeyboard::TerminalKeyboard(int fd, bool terminal, bool utf8)
    : fd_(fd), terminal_(terminal) {
  options_.utf8 = utf8;
}

void TerminalKeyboard::TakeSignalKeys(unsigned char intr, unsigned char quit) {
  signal_keys_ = true;
  intr_ = intr;
  quit_ = quit;
}

bool TerminalKeyboard::KeyWaiting() {
  if (!keys_.empty() || !bytes_.empty()) return true;
  if (ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  // Asks for POLLIN itself, as a hang-up alone also makes poll return above 0 though no key waits.
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

int TerminalKeyboard::PollKey() {
  // Loops because Settle may use up bytes without queuing a key, as for a dropped cursor report. A
  // lone Escape gives 0 until its pause is over.
  while (keys_.empty()) {
    if (bytes_.empty() && !Read(0)) break;
    if (!Settle(false, nullptr)) break;
  }
  last_key_bytes_.clear();
  if (keys_.empty()) return 0;
  Key key = std::move(keys_.front());
  keys_.pop_front();
  last_key_bytes_ = std::move(key.bytes);
  return key.code;
}

bool TerminalKeyboard::WaitForKey() {
  for (;;) {
    while (keys_.empty() && !bytes_.empty() && Settle(false, nullptr)) {
    }
    if (!keys_.empty()) return true;
    if (ended_) {
      if (bytes_.empty()) return false;
      // With the input ended, Settle no longer waits for the rest of a sequence, so going round
      // again uses up the bytes left.
      continue;
    }
    // With part of a key read, wait no longer than its pause; else until
    // something comes.
    Read(bytes_.empty() ? -1 : PauseLeftMs());
  }
}

TerminalKeyboard::Wait TerminalKeyboard::WaitForKeyOrChange() {
  for (;;) {
    while (keys_.empty() && !bytes_.empty() && Settle(false, nullptr)) {
    }
    if (!keys_.empty()) return Wait::kKey;
    if (ended_) {
      if (bytes_.empty()) return Wait::kEnded;
      continue;
    }
    changed_ = false;
    ReadWatching(bytes_.empty() ? -1 : PauseLeftMs());
    if (changed_) return Wait::kChanged;
  }
}

bool TerminalKeyboard::ReadWatching(int timeout_ms) {
  if (ended_) return false;
  // The signals are held off between the look at the flags and the sleep,
  // so that one coming in between still wakes the sleep.
  sigset_t previous;
  terminal_guard::BlockChanges(&previous);
  if (terminal_guard::ChangePending()) {
    changed_ = true;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return false;
  }
  int ready = MaskedPoll(fd_, timeout_ms, previous);
  // Kept before sigprocmask, which may overwrite errno.
  int saved = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  // An interruption by some other signal leaves changed_ alone, and the caller simply waits again.
  if (ready < 0 && saved == EINTR && terminal_guard::ChangePending()) changed_ = true;
  if (ready <= 0) {
    if (ready < 0 && saved != EINTR && saved != EAGAIN) ended_ = true;
    return false;
  }
  return Read(0);
}

std::optional<CellPosition> TerminalKeyboard::AwaitCursorReport(int timeout_ms) {
  // A fixed end, so that keys arriving meanwhile do not prolong the wait.
  std::int64_t deadline = NowMs() + timeout_ms;
  std::optional<CellPosition> report;
  for (;;) {
    while (!report && !bytes_.empty() && Settle(true, &report)) {
    }
    if (report) return report;
    std::int64_t left = deadline - NowMs();
    if (ended_ || left <= 0) return std::nullopt;
    int wait = static_cast<int>(left);
    // With 600 ms left and an Escape read 100 ms ago this waits 150 ms, so that the Escape is
    // settled on time.
    if (!bytes_.empty()) wait = std::min(wait, PauseLeftMs());
    Read(wait);
  }
}

TerminalKeyboard::Line TerminalKeyboard::ReadRawLine(std::size_t cap) {
  Line line;
  // Counts the bytes past `cap` too; `last` likewise outlives each read, since CR and LF may come
  // in separate ones.
  std::size_t length = 0;
  char last = '\0';
  for (;;) {
    std::size_t end = bytes_.find('\n');
    std::size_t take = end == std::string::npos ? bytes_.size() : end;
    if (take > 0) {
      // The inner min keeps the room left from wrapping below zero: with cap 10 and 8 bytes kept,
      // 2 more fit.
      line.bytes.append(bytes_, 0, std::min(take, cap - std::min(cap, line.bytes.size())));
      length += take;
      last = bytes_[take - 1];
    }
    if (end != std::string::npos) {
      bytes_.erase(0, end + 1);
      line.ended_by_line_end = true;
      // Drops the CR only if it was kept: "abcdef" and CR make length 7, so cap 10 cuts 7 bytes to
      // 6, while cap 4 leaves its 4.
      if (last == '\r') line.bytes.resize(std::min(line.bytes.size(), length - 1));
      return line;
    }
    bytes_.clear();
    if (ended_) return line;
    Read(-1);
  }
}

bool TerminalKeyboard::Read(int timeout_ms) {
  if (ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  int ready = poll(&p, 1, timeout_ms);
  if (ready < 0) {
    if (errno != EINTR && errno != EAGAIN) ended_ = true;
    return false;
  }
  if (ready == 0) return false;
  if (p.revents & POLLNVAL) {
    ended_ = true;
    return false;
  }
  char buffer[4096];
  // A hang-up is not tested beforehand: read still delivers what is queued, then returns 0, which
  // ends the input.
  ssize_t n = read(fd_, buffer, terminal_ ? 1 : sizeof buffer);
  if (n > 0) {
    // The first byte is enough, as a terminal read takes just one.
    if (signal_keys_ && terminal_) RaiseForSignalKey(static_cast<unsigned char>(buffer[0]));
    bytes_.append(buffer, static_cast<std::size_t>(n));
    last_byte_ms_ = NowMs();
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  ended_ = true;
  return false;
}

bool TerminalKeyboard::Settle(bool expect_report, std::optional<CellPosition>* report) {
  // A cursor report is recognised even when none is awaited: a late answer
  // is dropped rather than taken as typed keys.
  KeyParserOptions options = options_;
  options.expect_cursor_report = true;
  for (;;) {
    if (bytes_.empty()) return false;
    // More bytes are expected only until the input ends or the pause runs out; after that a lone
    // Escape has to be settled as it stands.
    ParsedKey key = ParseKey(bytes_, !ended_ && !PauseOver(), options);
    if (key.kind == ParsedKey::Kind::kNeedMore) {
      // The rest of a sequence comes with it; read it if it is there.
      if (Read(0)) continue;
      if (!ended_ && !PauseOver()) return false;
      continue;
    }
    // Built before the replace below, which removes the bytes it is made from; its result takes
    // their place at the front and is parsed next.
    std::string continued = key.continues ? ContinuedSequence(bytes_.substr(0, key.length)) : "";
    if (key.kind == ParsedKey::Kind::kKey)
      keys_.push_back({key.code, bytes_.substr(0, key.length)});
    bytes_.replace(0, key.length, continued);
    if (key.kind == ParsedKey::Kind::kCursorReport && expect_report && report) *report = key.report;
    return true;
  }
}

void TerminalKeyboard::RaiseForSignalKey(unsigned char byte) const {
  RaiseForSignal(byte, intr_, quit_);
}

bool TerminalKeyboard::PauseOver() const { return NowMs() - last_byte_ms_ >= kSequencePauseMs; }

int TerminalKeyboard::PauseLeftMs() const {
  // At least 1: zero would make poll return at once, and a negative value would make it wait
  // without limit. 100 ms after the last byte this gives 150, after 300 ms it gives 1.
  return static_cast<int>(std::max<std::int64_t>(1, kSequencePauseMs - (NowMs() - last_byte_ms_)));
}

}  // namespace morvenix
