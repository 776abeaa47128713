// Time values: a time is a long count of hundredths of a second since midnight plus one, so that
// 1 is 00:00:00.00, 8640000 is 23:59:59.99 and 0 means no time.
#pragma once

#include <optional>

#include "platform/clock.h"

namespace qvx {

inline constexpr long kFirstTime = 1;       // 00:00:00.00
inline constexpr long kLastTime = 8640000;  // 23:59:59.99

struct ClockTime {
  int hours = 0;       // 0-23
  int minutes = 0;     // 0-59
  int seconds = 0;     // 0-59
  int hundredths = 0;  // 0-99
  friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

// The time value of a time of day, or 0 when a part is out of its range.
long time_from_clock(const ClockTime& time);

// Hours, minutes, seconds and hundredths of a time value; nothing outside kFirstTime..kLastTime.
std::optional<ClockTime> clock_from_time(long time_value);

// The time value of the clock's time of day.
long time_from_local(const platform::LocalDateTime& now);

}  // namespace qvx
