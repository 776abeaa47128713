#include "platform/posix_clock.h"

#include <cerrno>

namespace qvx::platform {

namespace {

constexpr std::int64_t kTimerHertz = 1193180;  // the PC timer's input clock
constexpr std::int64_t kTickDivisor = 65536;   // timer counts per tick
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

timespec clock_now(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now;
}

}  // namespace

std::uint64_t ticks_in(const timespec& elapsed) {
  if (elapsed.tv_sec < 0) return 0;
  // Counted in timer input cycles first, so that no fraction of a tick is lost between seconds.
  std::int64_t cycles = static_cast<std::int64_t>(elapsed.tv_sec) * kTimerHertz +
                        static_cast<std::int64_t>(elapsed.tv_nsec) * kTimerHertz / kNanosPerSecond;
  return static_cast<std::uint64_t>(cycles / kTickDivisor);
}

LocalDateTime local_date_time_at(const timespec& moment) {
  std::tm local{};
  time_t seconds = moment.tv_sec;
  localtime_r(&seconds, &local);
  LocalDateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.weekday = local.tm_wday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second is not a DOS time
  result.hundredths = static_cast<int>(moment.tv_nsec / 10'000'000);
  return result;
}

PosixClock::PosixClock() : start_(clock_now(CLOCK_MONOTONIC)) {}

LocalDateTime PosixClock::now() { return local_date_time_at(clock_now(CLOCK_REALTIME)); }

std::uint32_t PosixClock::ticks() {
  timespec now = clock_now(CLOCK_MONOTONIC);
  timespec elapsed{now.tv_sec - start_.tv_sec, now.tv_nsec - start_.tv_nsec};
  if (elapsed.tv_nsec < 0) {
    elapsed.tv_nsec += kNanosPerSecond;
    --elapsed.tv_sec;
  }
  return static_cast<std::uint32_t>(ticks_in(elapsed));
}

void PosixClock::sleep_ms(int milliseconds) {
  if (milliseconds <= 0) return;
  // Against an absolute deadline, so that signals (a resized terminal, Ctrl-C) do not lengthen
  // or shorten the wait.
  timespec deadline = clock_now(CLOCK_MONOTONIC);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000;
  if (deadline.tv_nsec >= kNanosPerSecond) {
    deadline.tv_nsec -= kNanosPerSecond;
    ++deadline.tv_sec;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace qvx::platform
