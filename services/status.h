// SPDX-License-Identifier: MIT
// The one shape of a failure in the file contract, as leveldb's Status: ok,
// or a failure of a kind that callers may test (IsNotFound(), ...), with the
// host's number for it where one applies (errno on a POSIX host, the system
// error code on Windows) and its words as code page 437 text ("No space left
// on device"), ready for the caller's message. Result<T> is a value or the
// Status of why there is none, for the operations that open something.
//
// The kind and the words are made in one place per host
// (services/posix/host_error.h on POSIX, services/windows/windows_files.cc on
// Windows); the test doubles give the same kinds, values and words a Linux
// host would. Callers tell failures apart by their kind, never by their words.
#ifndef MORVENIX_SERVICES_STATUS_H_
#define MORVENIX_SERVICES_STATUS_H_

#include <optional>
#include <type_traits>
#include <utility>

#include "services/text.h"

namespace morvenix {

class [[nodiscard]] Status {
 public:
  // What a caller may tell apart of a failure, whatever host gave it.
  enum class Kind {
    kNotFound,    // no file or directory of that name
    kReaderLeft,  // the reader of a pipe has gone
    kNoSpace,     // the disk or the quota is full
    kTooLarge,    // past the size a file may have
    kRefused,     // the system does not allow it
    kOther,       // anything else
  };

  // Ok.
  Status() = default;
  static Status Ok() { return Status(); }
  // A failure: `words` not empty; `code` the host's number, 0 where none
  // applies.
  static Status Failure(Text words, Kind kind = Kind::kOther, int code = 0) {
    return Status(std::move(words), kind, code);
  }

  bool ok() const { return !failed_; }
  // kOther when ok, which no predicate below holds for.
  Kind kind() const { return kind_; }
  bool IsNotFound() const { return failed_ && kind_ == Kind::kNotFound; }
  bool IsReaderLeft() const { return failed_ && kind_ == Kind::kReaderLeft; }
  bool IsNoSpace() const { return failed_ && kind_ == Kind::kNoSpace; }
  bool IsTooLarge() const { return failed_ && kind_ == Kind::kTooLarge; }
  bool IsRefused() const { return failed_ && kind_ == Kind::kRefused; }
  // 0 when ok.
  int code() const { return code_; }
  // The words of the failure; empty when ok.
  const Text& words() const { return words_; }

 private:
  Status(Text words, Kind kind, int code)
      : failed_(true), kind_(kind), code_(code), words_(std::move(words)) {}

  bool failed_ = false;
  Kind kind_ = Kind::kOther;
  int code_ = 0;
  Text words_;
};

// A value, or the failure that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
 public:
  // Anything the value can be made of converts, as a value would.
  template <typename U, typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                    !std::is_same_v<std::decay_t<U>, Status>>>
  Result(U&& value) : value_(std::in_place, std::forward<U>(value)) {}  // NOLINT
  // `failure` is not ok.
  Result(Status failure) : status_(std::move(failure)) {}  // NOLINT: so does a failure

  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }
  // Only when ok.
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }

 private:
  Status status_;
  std::optional<T> value_;
};

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_STATUS_H_
