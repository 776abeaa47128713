/*
 * Converts between calendar dates and day counts, and collects the month names of a national
 * table. Both directions count years from March and work in 400-year cycles of 146097 days, with
 * kDayZero as the shared offset, so a change to one must be matched in the other. An invalid date
 * becomes 0, which lies below kFirstDate and is therefore refused by civil_from_date.
 */
#include "core/values/date_value.h"

#include "core/values/national_table.h"

namespace qvx {
namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to the given date; the year is counted from March
// so that the leap day falls at the end of it.
constexpr long days_from_year_zero(int year, int month, int day) {
  const long y = month <= 2 ? year - 1 : year;
  const long era = y / 400;  // years are positive here
  const long year_of_era = y - era * 400;
  // March becomes 0, January 10 and February 11.
  const long month_from_march = (month + 9) % 12;
  // The division yields the days before the month, following the 31/30 pattern from March: 0 for
  // March, 31 for April, 61 for May.
  const long day_of_year = (153 * month_from_march + 2) / 5 + day - 1;
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era;
}

// The same count for day 0 of the date values, 28 December 1800.
constexpr long kDayZero = days_from_year_zero(1800, 12, 28);

}  // namespace

MonthNames month_names(const NationalTable& table) {
  MonthNames names;
  for (int month = 1; month <= 12; ++month) {
    names.short_names[static_cast<size_t>(month - 1)] = table.month_abbreviation(month);
    names.full_names[static_cast<size_t>(month - 1)] = table.month_name(month);
  }
  // The collating sequence is the first 256 bytes of the table.
  if (table.alternate_collation()) names.collation = std::span<const std::uint8_t>(table.bytes().data(), 256);
  return names;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

bool is_valid_civil_date(const CivilDate& date) {
  return date.year >= kFirstYear && date.year <= kLastYear && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= days_in_month(date.year, date.month);
}

long date_from_civil(const CivilDate& date) {
  if (!is_valid_civil_date(date)) return 0;
  return days_from_year_zero(date.year, date.month, date.day) - kDayZero;
}

std::optional<CivilDate> civil_from_date(long day_count) {
  if (day_count < kFirstDate || day_count > kLastDate) return std::nullopt;
  const long z = day_count + kDayZero;
  const long era = z / 146097;
  const long day_of_era = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of a cycle, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400.
  const long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long month_from_march = (5 * day_of_year + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  date.month = static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  // January and February belong to the March-based year before, so the calendar year is one
  // higher.
  date.year = static_cast<int>(year_of_era + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

int expand_two_digit_year(int year) {
  if (year < 0 || year > 99) return year;
  return year >= 69 ? 1900 + year : 2000 + year;
}

long date_from_clock(const platform::LocalDateTime& now) {
  return date_from_civil(CivilDate{now.year, now.month, now.day});
}

}  // namespace qvx
