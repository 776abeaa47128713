// Pieces that formatting and reading back through a picture share: the picture's empty layout and
// its digit positions.
#pragma once

#include <string>
#include <vector>

#include "picture/picture.h"

namespace qvx {

// The picture's characters with no value in them: literals as stored, the decimal point character at
// point positions, blanks everywhere else.
std::string literal_layout(const PictureView& picture);

// Indices of the digit positions in [begin, end), left to right.
std::vector<int> digit_positions(const PictureView& picture, int begin, int end);

// Indices of all digit positions of the picture, left to right.
std::vector<int> digit_positions(const PictureView& picture);

// Writes `digits` right-aligned into the given positions of `text`; positions left over keep what
// they hold. REQUIRES: digits.size() <= positions.size().
void place_right_aligned(std::string& text, const std::vector<int>& positions, const std::string& digits);

// Every position an asterisk: the text of a value that does not fit.
inline std::string overflow_text(const PictureView& picture) {
  return std::string(static_cast<size_t>(picture.width()), '*');
}

// Every position a blank.
inline std::string blank_text(const PictureView& picture) {
  return std::string(static_cast<size_t>(picture.width()), ' ');
}

// Formatting of the numeric kinds (number, exponent number, pattern).
std::string format_number(const PictureView& picture, double value);
std::string format_exponent(const PictureView& picture, double value);
std::string format_pattern(const PictureView& picture, double value);

// Formatting of dates and times.
std::string format_date(const PictureView& picture, long day_count, const MonthNames& months);
std::string format_time(const PictureView& picture, long time_value);

// Reading back, by kind.
std::string parse_number(const PictureView& picture, std::string_view text);
std::string parse_plain_text(std::string_view text);
std::string parse_pattern(const PictureView& picture, std::string_view text);
std::string parse_date(const PictureView& picture, std::string_view text, const MonthNames& months);
std::string parse_time(const PictureView& picture, std::string_view text);

}  // namespace qvx
