// SPDX-License-Identifier: MIT
// Helpers shared by the fuzz targets: reading typed values off the fuzzer's
// bytes, and failing loudly when a property does not hold.
#ifndef MORVENIX_TESTS_FUZZ_FUZZ_INPUT_H_
#define MORVENIX_TESTS_FUZZ_FUZZ_INPUT_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace morvenix::fuzz {

// Called, when set, before a failure stops the run: a target that has left
// the current directory goes back, so that libFuzzer's relative paths still
// mean what they meant.
inline void (*before_failure)() = nullptr;

// Stops the run with a message; libFuzzer keeps the input that caused it.
[[noreturn]] inline void Fail(const char* property) {
  std::fprintf(stderr, "property failed: %s\n", property);
  if (before_failure) before_failure();
  std::abort();
}

#define FUZZ_CHECK(condition)                             \
  do {                                                    \
    if (!(condition)) ::morvenix::fuzz::Fail(#condition); \
  } while (0)

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // A text whose length is the next byte (cut to what is left).
  std::string Text() {
    std::size_t n = Byte();
    std::string_view t = rest_.substr(0, n);
    rest_.remove_prefix(t.size());
    return std::string(t);
  }
  std::string Rest() {
    std::string r(rest_);
    rest_ = {};
    return r;
  }

 private:
  std::string_view rest_;
};

}  // namespace morvenix::fuzz

#endif  // MORVENIX_TESTS_FUZZ_FUZZ_INPUT_H_
