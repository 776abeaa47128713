/*
 * Converts between a time of day and its one-based count of hundredths; the added one leaves 0
 * free to report a part out of range.
 */
#include "core/values/time_value.h"

namespace qvx {

long time_from_clock(const ClockTime& time) {
  if (time.hours < 0 || time.hours > 23 || time.minutes < 0 || time.minutes > 59 || time.seconds < 0 ||
      time.seconds > 59 || time.hundredths < 0 || time.hundredths > 99) {
    return 0;
  }
  return time.hours * 360000L + time.minutes * 6000L + time.seconds * 100L + time.hundredths + 1;
}

// Undoes time_from_clock: 372305 less one is 372304, which splits into 1 hour, 2 minutes, 3
// seconds and 4 hundredths.
std::optional<ClockTime> clock_from_time(long time_value) {
  if (time_value < kFirstTime || time_value > kLastTime) return std::nullopt;
  const long hundredths = time_value - 1;
  ClockTime time;
  time.hours = static_cast<int>(hundredths / 360000);
  time.minutes = static_cast<int>(hundredths / 6000 % 60);
  time.seconds = static_cast<int>(hundredths / 100 % 60);
  time.hundredths = static_cast<int>(hundredths % 100);
  return time;
}

long time_from_local(const platform::LocalDateTime& now) {
  return time_from_clock(ClockTime{now.hour, now.minute, now.second, now.hundredths});
}

}  // namespace qvx
