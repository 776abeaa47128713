// The real clock: the local date and time from the system, the PC's timer tick (18.2 a second)
// from the monotonic clock, and sleeping.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/clock.h"

namespace qvx::platform {

// Timer ticks in `elapsed` time, as the PC's timer counts them (1193180 / 65536 a second).
std::uint64_t ticks_in(const timespec& elapsed);

// The local date and time of the moment `moment` (CLOCK_REALTIME), in the local time zone.
LocalDateTime local_date_time_at(const timespec& moment);

class PosixClock : public Clock {
 public:
  // The ticks count from the moment the clock is made.
  PosixClock();
  LocalDateTime now() override;
  // Ticks since the clock was made; wraps around at 2^32 (after more than seven years).
  std::uint32_t ticks() override;
  // Waits at least `milliseconds` (nothing for 0 or less), also when a signal comes meanwhile.
  void sleep_ms(int milliseconds) override;

 private:
  timespec start_{};
};

}  // namespace qvx::platform
