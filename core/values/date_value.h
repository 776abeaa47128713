// Date values: a date is a long count of days. Day 4 is 1 January 1801 (day 0 is 28 December 1800);
// valid dates are days 4 to 109211 (31 December 2099). The leap-year rule is the Gregorian one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/clock.h"

namespace qvx {

class NationalTable;

inline constexpr long kFirstDate = 4;      // 1 January 1801
inline constexpr long kLastDate = 109211;  // 31 December 2099
inline constexpr int kFirstYear = 1801;
inline constexpr int kLastYear = 2099;

struct CivilDate {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The month names that dates are shown and read with: the national table's three-letter abbreviations
// ("JAN" ... "DEC") and full names ("January" ... "December"), and the collating sequence typed names
// are compared through (byte value to sort weight; empty: plain byte order). The views point into
// the table.
struct MonthNames {
  std::array<std::string_view, 12> short_names;
  std::array<std::string_view, 12> full_names;
  std::span<const std::uint8_t> collation = {};
};

// The English names, the national table's defaults.
inline constexpr MonthNames kEnglishMonthNames{
    {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
     "December"}};

// The month names of a national table, with its collating sequence once one was loaded; the views
// stay valid while the table lives and is not replaced.
MonthNames month_names(const NationalTable& table);

// True for a Gregorian leap year (every fourth year, except centuries not divisible by 400).
bool is_leap_year(int year);

// Number of days in the month. REQUIRES: 1 <= month <= 12.
int days_in_month(int year, int month);

// True when the date exists and lies within years 1801 to 2099.
bool is_valid_civil_date(const CivilDate& date);

// The day count of a date, or 0 when the date is not valid.
long date_from_civil(const CivilDate& date);

// Day, month and year of a day count; nothing when the count lies outside kFirstDate..kLastDate.
std::optional<CivilDate> civil_from_date(long day_count);

// A year typed with at most two digits read through the window: 69-99 are 1969-1999, 00-68 are
// 2000-2068. Other years are returned as they stand.
int expand_two_digit_year(int year);

// The day count of the clock's date (0 when it lies outside the valid range).
long date_from_clock(const platform::LocalDateTime& now);

}  // namespace qvx
