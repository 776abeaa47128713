// Formatting of date and time values through date and time pictures.
#include <string>

#include "core/values/time_value.h"
#include "picture/picture_layout.h"

namespace qvx {
namespace {

// The number's last `count` decimal digits, with leading zeros. REQUIRES: number >= 0.
std::string zero_padded(int number, int count) {
  // Digits above the wanted count are dropped, so 1995 with count 2 gives "95"; the loop may stop
  // early, since the string already holds zeros.
  std::string digits(static_cast<size_t>(count), '0');
  for (int i = count - 1; i >= 0 && number > 0; --i, number /= 10)
    digits[static_cast<size_t>(i)] = static_cast<char>('0' + number % 10);
  return digits;
}

std::string two_digits(int number) { return zero_padded(number, 2); }
std::string four_digits(int number) { return zero_padded(number, 4); }

// The digit string each date format builds, before it is placed right-aligned.
std::string date_digits(int format, const CivilDate& date) {
  // The first number is left unpadded in formats 1 to 8, so that right alignment leaves its first
  // position blank. 5 March 1995 in format 1 gives "3", "05" and "95"; these five digits in six
  // positions show as " 3/05/95" with a '/' separator.
  const std::string month = std::to_string(date.month);
  const std::string day = std::to_string(date.day);
  switch (format) {
    case 1: return month + two_digits(date.day) + two_digits(date.year % 100);
    case 2: return month + two_digits(date.day) + four_digits(date.year);
    case 3:
    case 4:
    case 8: return day + four_digits(date.year);
    case 5: return day + two_digits(date.month) + two_digits(date.year % 100);
    case 6: return day + two_digits(date.month) + four_digits(date.year);
    case 7: return day + two_digits(date.year % 100);
    case 9:
    case 11: return two_digits(date.year % 100) + two_digits(date.month) + two_digits(date.day);
    case 10:
    case 12: return four_digits(date.year) + two_digits(date.month) + two_digits(date.day);
    default: return {};
  }
}

// Writes the digits right-aligned into the digit positions; when there are more digits than positions
// only the rightmost ones fit.
void place_digits(std::string& text, const std::vector<int>& positions, const std::string& digits) {
  // Cutting from the left keeps the precondition of place_right_aligned: "30595" for four
  // positions becomes "0595".
  place_right_aligned(text, positions, digits.substr(digits.size() - std::min(digits.size(), positions.size())));
}

void write_at(std::string& text, size_t at, std::string_view name) {
  for (size_t k = 0; k < name.size() && at + k < text.size(); ++k) text[at + k] = name[k];
}

// The full month name at the start; the blanks that follow it are taken out, all but one.
void write_full_name(std::string& text, std::string_view name) {
  // For 5 May 1995 the name ends before index 3 and the "5" stands at index 11; seven of the eight
  // blanks between them go and the text reads "May 5, 1995". The resize adds seven blanks at the
  // end, so the width stays the same.
  write_at(text, 0, name);
  const size_t end = std::min(name.size(), text.size());
  const size_t next = text.find_first_not_of(' ', end);
  if (next == std::string::npos || next - end <= 1) return;
  text.erase(end, next - end - 1);
  text.resize(text.size() + (next - end - 1), ' ');
}

}  // namespace

std::string format_date(const PictureView& picture, long day_count, const MonthNames& months) {
  if (day_count == 0 && picture.blank_when_zero()) return blank_text(picture);
  std::string text = literal_layout(picture);
  const std::optional<CivilDate> date = civil_from_date(day_count);
  // A count without a calendar date shows the literals only.
  if (!date) return text;
  const int format = picture.format_number();
  place_digits(text, digit_positions(picture), date_digits(format, *date));
  const size_t month = static_cast<size_t>(date->month - 1);
  if (format == 3) write_at(text, 0, months.short_names[month].substr(0, 3));
  if (format == 7 || format == 8) write_at(text, 3, months.short_names[month].substr(0, 3));
  // The full name comes last because it shifts the text behind it, digits included.
  if (format == 4) write_full_name(text, months.full_names[month]);
  return text;
}

std::string format_time(const PictureView& picture, long time_value) {
  if (time_value == 0 && picture.blank_when_zero()) return blank_text(picture);
  std::string text = literal_layout(picture);
  const std::optional<ClockTime> time = clock_from_time(time_value);
  if (!time) return text;
  const std::vector<int> positions = digit_positions(picture);
  // Midnight shows as hour 24 in formats 1, 2 and 4, so 00:00 reads 24:00; format 4 does so only
  // when the seconds are zero too, and 00:00:30 reads " 0:00:30".
  const bool midnight = time->hours == 0 && time->minutes == 0;
  std::string digits;
  switch (picture.format_number()) {
    case 1: digits = std::to_string(midnight ? 24 : time->hours) + two_digits(time->minutes); break;
    case 2:
      for (int at : positions) text[static_cast<size_t>(at)] = '0';
      digits = two_digits(midnight ? 24 : time->hours) + two_digits(time->minutes);
      break;
    case 3: {
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      const int hour = time->hours % 12 == 0 ? 12 : time->hours % 12;
      digits = std::to_string(hour) + two_digits(time->minutes);
      const int marker = picture.width() - 2;
      // The marker is written only if neither of the last two positions is a digit position, so
      // that marker and digits never share one.
      if (marker >= 0 && !picture.is_digit(marker) && !picture.is_digit(marker + 1)) {
        write_at(text, static_cast<size_t>(marker), time->hours < 12 ? "AM" : "PM");
      }
      break;
    }
    case 4:
      digits = std::to_string(midnight && time->seconds == 0 ? 24 : time->hours) + two_digits(time->minutes) +
               two_digits(time->seconds);
      break;
    default: return text;
  }
  place_digits(text, positions, digits);
  return text;
}

}  // namespace qvx
