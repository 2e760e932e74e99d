// SPDX-License-Identifier: MIT
// The one shape of a failure in the file contract, as leveldb's Status: ok,
// or a failure with the host's number for it where one applies (errno on a
// POSIX host, the system error code on Windows) and its words as code page
// 437 text ("No space left on device"), ready for the caller's message. Result<T> is a value or the
// Status of why there is none, for the operations that open something.
//
// The words are made in one place per host (services/posix/host_error.h on
// POSIX); the test doubles give the same values and words a Linux host would.
#ifndef MORVENIX_SERVICES_STATUS_H_
#define MORVENIX_SERVICES_STATUS_H_

#include <optional>
#include <type_traits>
#include <utility>

#include "services/text.h"

namespace morvenix {

class [[nodiscard]] Status {
 public:
  // Ok.
  Status() = default;
  static Status Ok() { return Status(); }
  // A failure: `words` not empty; `code` the host's number, 0 where none
  // applies.
  static Status Failure(Text words, int code = 0) { return Status(std::move(words), code); }

  bool ok() const { return !failed_; }
  // 0 when ok.
  int code() const { return code_; }
  // The words of the failure; empty when ok.
  const Text& words() const { return words_; }

 private:
  Status(Text words, int code) : failed_(true), code_(code), words_(std::move(words)) {}

  bool failed_ = false;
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
