/*
 * Checks the conversion between day counts and civil dates, with the standard library's calendar
 * as an independent reference. Day counts run from 4, 1 January 1801, to 109211, 31 December 2099;
 * a count outside has no civil date, and a date that cannot be converted gives 0. The other tests
 * cover the leap year rule, the reading of two-digit years, the clock's date and the month names.
 */
#include "core/values/date_value.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/values/national_table.h"

namespace qvx {
namespace {

namespace chr = std::chrono;

// The civil date of a day count by the standard library's calendar: day 4 is 1 January 1801.
CivilDate reference_date(long day_count) {
  // Subtracting kFirstDate turns the count into days since 1 January 1801, so count 4 adds 0 days.
  const chr::sys_days day = chr::sys_days(chr::year(1801) / chr::January / 1) + chr::days(day_count - kFirstDate);
  const chr::year_month_day ymd(day);
  return CivilDate{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                   static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

TEST(DateValue, EveryDayAgreesWithTheStandardCalendar) {
  // Covers 109,208 days. The ASSERT forms end the test at the first wrong day and keep an empty
  // optional from being dereferenced.
  for (long day = kFirstDate; day <= kLastDate; ++day) {
    const std::optional<CivilDate> date = civil_from_date(day);
    ASSERT_TRUE(date.has_value()) << day;
    ASSERT_EQ(*date, reference_date(day)) << day;
    ASSERT_EQ(date_from_civil(*date), day);
  }
}

TEST(DateValue, KnownDays) {
  EXPECT_EQ(date_from_civil({1801, 1, 1}), 4);
  EXPECT_EQ(date_from_civil({1988, 1, 1}), 68304);
  EXPECT_EQ(date_from_civil({2099, 12, 31}), 109211);
  EXPECT_EQ(reference_date(kLastDate), (CivilDate{2099, 12, 31}));
}

TEST(DateValue, CountsOutsideTheRangeHaveNoDate) {
  // 3 and 109212 are the direct neighbours of the valid range.
  for (long day : {-1L, 0L, 3L, 109212L, 1000000L}) EXPECT_FALSE(civil_from_date(day).has_value()) << day;
}

TEST(DateValue, InvalidDatesGiveZero) {
  // 1900 has no 29 February, and 1800 and 2100 lie just outside the supported years.
  const CivilDate invalid[] = {{1900, 2, 29}, {1800, 12, 31}, {2100, 1, 1}, {1988, 13, 1},
                               {1988, 0, 10}, {1988, 4, 31}, {1988, 1, 0},  {2023, 2, 29}};
  for (const CivilDate& date : invalid) {
    EXPECT_EQ(date_from_civil(date), 0) << date.year << "-" << date.month << "-" << date.day;
  }
  EXPECT_NE(date_from_civil({2000, 2, 29}), 0);
  EXPECT_NE(date_from_civil({1804, 2, 29}), 0);
}

TEST(DateValue, LeapYearsAreGregorian) {
  EXPECT_FALSE(is_leap_year(1900));
  EXPECT_TRUE(is_leap_year(2000));
  EXPECT_TRUE(is_leap_year(1988));
  EXPECT_FALSE(is_leap_year(2026));
  EXPECT_EQ(days_in_month(1900, 2), 28);
  EXPECT_EQ(days_in_month(2000, 2), 29);
  EXPECT_EQ(days_in_month(2026, 12), 31);
}

TEST(DateValue, TwoDigitYearsReadThroughTheWindow) {
  // 0 to 68 belong to 2000 and 69 to 99 to 1900. From 100 on the year is taken as typed.
  const struct {
    int typed, year;
  } cases[] = {{0, 2000}, {1, 2001}, {26, 2026}, {68, 2068}, {69, 1969}, {88, 1988}, {99, 1999},
               {1926, 1926}, {2026, 2026}, {100, 100}};
  for (const auto& c : cases) EXPECT_EQ(expand_two_digit_year(c.typed), c.year) << c.typed;
}

TEST(DateValue, ClockDate) {
  platform::LocalDateTime now;
  now.year = 2026;
  now.month = 12;
  now.day = 22;
  EXPECT_EQ(date_from_clock(now), date_from_civil({2026, 12, 22}));
  now.year = 2100;
  EXPECT_EQ(date_from_clock(now), 0);
}

TEST(DateValue, MonthNamesComeFromTheNationalTable) {
  const NationalTable table;
  const MonthNames names = month_names(table);
  for (size_t m = 0; m < 12; ++m) {
    EXPECT_EQ(names.short_names[m], kEnglishMonthNames.short_names[m]);
    EXPECT_EQ(names.full_names[m], kEnglishMonthNames.full_names[m]);
  }
}

}  // namespace
}  // namespace qvx
