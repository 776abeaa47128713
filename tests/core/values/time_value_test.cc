/*
 * Checks the conversion between a time of day and a count of hundredths of a second, in both
 * directions. The count starts at 1 for midnight, which leaves 0 free to mean that there is no
 * time, and ends at 8640000 for 23:59:59.99.
 */
#include "core/values/time_value.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(TimeValue, HundredthsSinceMidnightPlusOne) {
  EXPECT_EQ(time_from_clock({0, 0, 0, 0}), 1);
  EXPECT_EQ(time_from_clock({23, 59, 59, 99}), 8640000);
  // An hour has 360000 hundredths and a minute 6000, so the sum is 4501551.
  EXPECT_EQ(time_from_clock({12, 30, 15, 50}), 12 * 360000 + 30 * 6000 + 15 * 100 + 50 + 1);
}

TEST(TimeValue, PartsOutOfRangeGiveNoTime) {
  const ClockTime invalid[] = {{24, 0, 0, 0}, {-1, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 100}};
  for (const ClockTime& time : invalid) EXPECT_EQ(time_from_clock(time), 0);
}

TEST(TimeValue, RoundTripsAtEveryMinuteAndAtTheEnds) {
  // Starting at 1, steps of 6000 visit the first hundredth of all 1440 minutes. The last value
  // visited is 8634001, so the end of the day is checked separately below.
  for (long value = kFirstTime; value <= kLastTime; value += 6000) {
    const std::optional<ClockTime> time = clock_from_time(value);
    ASSERT_TRUE(time.has_value());
    ASSERT_EQ(time_from_clock(*time), value);
  }
  EXPECT_EQ(clock_from_time(kLastTime), (ClockTime{23, 59, 59, 99}));
  EXPECT_EQ(clock_from_time(1), (ClockTime{0, 0, 0, 0}));
  EXPECT_FALSE(clock_from_time(0).has_value());
  EXPECT_FALSE(clock_from_time(kLastTime + 1).has_value());
  EXPECT_FALSE(clock_from_time(-5).has_value());
}

TEST(TimeValue, ClockTimeOfDay) {
  platform::LocalDateTime now;
  now.hour = 9;
  now.minute = 30;
  now.second = 5;
  now.hundredths = 7;
  EXPECT_EQ(time_from_local(now), 9 * 360000 + 30 * 6000 + 5 * 100 + 7 + 1);
}

}  // namespace
}  // namespace qvx
