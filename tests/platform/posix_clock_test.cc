// The real clock: tick arithmetic, the local date and time, monotonic ticks and sleeping.
#include "platform/posix_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace qvx::platform {
namespace {

// Checks the clock in two layers: ticks_in and local_date_time_at get fixed times and known
// results, while a live PosixClock is held between readings of the system's own clocks. The live
// tests assert bounds rather than exact values, since time moves on between two calls. Both live
// tests make their own PosixClock, so no state passes between them.
TEST(TicksIn, CountsAsThePcTimer) {
  struct Case {
    timespec elapsed;
    std::uint64_t ticks;
  };
  const Case cases[] = {
      {{0, 0}, 0},
      {{0, 54'925'000}, 0},        // just under one tick (54.9254 ms)
      {{0, 54'926'000}, 1},
      {{1, 0}, 18},                // 18.2065 a second
      {{10, 0}, 182},
      {{3600, 0}, 65543},
      {{86400, 0}, 1573040},       // the BIOS count of one day (0x1800B0)
      {{86400 * 400, 0}, 629216015},
      {{-1, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ticks_in(c.elapsed), c.ticks) << c.elapsed.tv_sec << " s " << c.elapsed.tv_nsec << " ns";
  }
}

TEST(LocalDateTimeAt, TakesTheLocalCalendarAndHundredths) {
  timespec moment{1'000'000'000, 987'654'321};
  std::tm local{};
  time_t seconds = moment.tv_sec;
  // The expected fields come from the C library, so the test holds in whatever time zone it runs.
  localtime_r(&seconds, &local);
  LocalDateTime value = local_date_time_at(moment);
  EXPECT_EQ(value.year, local.tm_year + 1900);
  EXPECT_EQ(value.month, local.tm_mon + 1);
  EXPECT_EQ(value.day, local.tm_mday);
  EXPECT_EQ(value.weekday, local.tm_wday);
  EXPECT_EQ(value.hour, local.tm_hour);
  EXPECT_EQ(value.minute, local.tm_min);
  EXPECT_EQ(value.second, local.tm_sec);
  // Hundredths are cut, not rounded: 987,654,321 ns / 10,000,000 = 98.77, which gives 98.
  EXPECT_EQ(value.hundredths, 98);
}

TEST(PosixClock, NowLiesBetweenTheSystemTimesAround) {
  PosixClock clock;
  time_t before = time(nullptr);
  LocalDateTime value = clock.now();
  time_t after = time(nullptr);
  std::tm local{};
  local.tm_year = value.year - 1900;
  local.tm_mon = value.month - 1;
  local.tm_mday = value.day;
  local.tm_hour = value.hour;
  local.tm_min = value.minute;
  local.tm_sec = value.second;
  // -1 lets mktime work out daylight saving for itself; it also fills in tm_wday, which the last
  // check needs.
  local.tm_isdst = -1;
  time_t seen = mktime(&local);
  EXPECT_LE(before, seen);
  EXPECT_LE(seen, after);
  EXPECT_GE(value.hundredths, 0);
  EXPECT_LE(value.hundredths, 99);
  EXPECT_EQ(value.weekday, local.tm_wday);
}

TEST(PosixClock, SleepWaitsAndTicksMoveOn) {
  PosixClock clock;
  std::uint32_t first = clock.ticks();
  EXPECT_LE(first, 1u);  // counted from the clock's making
  auto start = std::chrono::steady_clock::now();
  clock.sleep_ms(120);  // over two ticks
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120));
  std::uint32_t second = clock.ticks();
  // Two ticks last about 109.9 ms, so 120 ms crosses at least two tick boundaries wherever in a
  // tick the sleep began.
  EXPECT_GE(second, first + 2);
  clock.sleep_ms(0);
  clock.sleep_ms(-5);
  EXPECT_GE(clock.ticks(), second);
}

}  // namespace
}  // namespace qvx::platform
