// Date, time of day and the timer tick.
#pragma once

#include <cstdint>

namespace qvx::platform {

struct LocalDateTime {
  int year = 1980;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int weekday = 0;  // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// Timer ticks come at 18.2 a second, as on the PC.
inline constexpr double kTicksPerSecond = 1193180.0 / 65536.0;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() = 0;
  // Ticks since an arbitrary start, from a monotonic clock.
  virtual std::uint32_t ticks() = 0;
  // Waits; used for the one-second polls while another program holds a lock.
  virtual void sleep_ms(int milliseconds) = 0;
};

}  // namespace qvx::platform
