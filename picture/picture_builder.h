// Builds the compiled pictures that the application's declarations hold (the body of a DK_PICTURE
// record, layout in picture/picture.h; DeclarationBuilder::picture stores one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// How a number picture looks: from left to right the currency text (when given), a leading sign
// position (when asked for), the integer digits (with a separator between groups of three when asked
// for), the decimal point and the decimal places, a trailing sign position (when asked for).
struct NumberPictureOptions {
  int integer_digits = 1;
  int places = 0;
  char point = '.';
  // Leading zeros of the integer digits show as blanks; the last integer digit is always shown.
  bool blank_leading_zeros = true;
  // A value of zero shows as blanks.
  bool blank_when_zero = false;
  // A separator between groups of three integer digits ("1,234").
  char group_separator = '\0';
  // Currency text of up to 7 characters.
  std::string currency;
  // The blank digit positions in front of the number hold this character.
  char fill = '\0';
  // A leading sign position, with the character shown for negative values.
  char leading_sign = '\0';
  // A trailing sign position, with the character shown for negative values.
  char trailing_sign = '\0';
  // The positions left of the number are blanked; the leading sign and the currency text stand just
  // left of the number.
  bool blank_left = false;
  // With blank_left: the leading sign and the currency text stay at their fixed places instead.
  bool fixed_places = false;
};

// A number picture. REQUIRES: 0 <= integer_digits, 0 <= places, at least one digit, currency of at
// most 7 characters, width at most 255.
std::vector<std::uint8_t> number_picture(const NumberPictureOptions& options);

// A number picture in exponent form: a sign position, the mantissa with `integer_digits` digits before
// its decimal point and `places` after, the exponent mark "E", the exponent's sign and
// `exponent_digits` digits. REQUIRES: integer_digits + places >= 1, exponent_digits >= 1.
std::vector<std::uint8_t> exponent_picture(int integer_digits, int places, int exponent_digits,
                                           bool blank_when_zero = false);

// A date picture of format 1 to 12, separators as given (formats 11 and 12 have none):
//   1 "mm/dd/yy"   2 "mm/dd/yyyy"   3 "MMM dd,yyyy"   4 "MMMMMMMMM dd, yyyy"   5 "dd/mm/yy"
//   6 "dd/mm/yyyy" 7 "dd MMM yy"    8 "dd MMM yyyy"   9 "yy/mm/dd"   10 "yyyy/mm/dd"   11 "yymmdd"
//   12 "yyyymmdd"
// In formats 7 and 8 the separator stands on both sides of the month name. REQUIRES: 1 <= format <= 12.
std::vector<std::uint8_t> date_picture(int format, char separator = '/', bool blank_when_zero = false);

// A time picture of format 1 to 4: 1 "hh:mm", 2 "hh:mm" with leading zeros, 3 "hh:mm AM", 4 "hh:mm:ss".
// REQUIRES: 1 <= format <= 4.
std::vector<std::uint8_t> time_picture(int format, char separator = ':', bool blank_when_zero = false);

// A digit pattern: "#" a digit whose leading zero shows as a blank, "0" a digit whose leading zero
// shows as "0", any other character a literal ("(###) ###-####"). REQUIRES: 1 to 255 characters.
std::vector<std::uint8_t> pattern_picture(std::string_view layout, bool blank_when_zero = false);

// A string picture of the given width. REQUIRES: 1 <= width <= 255.
std::vector<std::uint8_t> string_picture(int width);

}  // namespace qvx
