// SPDX-License-Identifier: MIT
#include "services/windows/windows_clock.h"

#include <windows.h>

#include <cstdlib>

namespace morvenix {
namespace {

// Supplies the local date and time as a ClockReading, asking the system anew at each call and
// keeping no state. With the test hook built in, the environment's text goes through ParseInstant
// first, and the system's time is used when the variable is unset or its text is refused.
// ParseInstant checks the shape, then the ranges, and leaves building the reading to MakeReading.
class WindowsClock : public Clock {
 public:
  ClockReading ReadClock() override {
#ifdef MORVENIX_CLOCK_TEST_HOOK
    if (const char* faked = std::getenv("MORVENIX_TEST_CLOCK")) {
      if (std::optional<ClockReading> reading = ParseInstant(faked)) return *reading;
    }
#endif
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return ClockReading{now.wYear, now.wMonth,  now.wDay,   now.wDayOfWeek,
                        now.wHour, now.wMinute, now.wSecond};
  }
};

}  // namespace

std::optional<ClockReading> ParseInstant(std::string_view text) {
  // Digits where "yyyy-mm-dd hh:mm:ss" has letters, its marks elsewhere.
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  // Equal lengths keep the indexing below within `text`.
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  // Relies on the shape check: subtracting '0' gives a value only for digits.
  auto number = [&](std::size_t pos, std::size_t count) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int month = number(5, 2);
  const int day = number(8, 2);
  const int hour = number(11, 2);
  const int minute = number(14, 2);
  const int second = number(17, 2);
  // Hour, minute and second need no lower bound, since digits alone cannot spell a negative
  // number.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  return MakeReading(number(0, 4), month, day, hour, minute, second);
}

std::unique_ptr<Clock> NewWindowsClock() { return std::make_unique<WindowsClock>(); }

}  // namespace morvenix
