// The pictures the picture tests share: those of the application and one of each flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "picture/picture_builder.h"

namespace qvx::testing {

using Picture = std::vector<std::uint8_t>;

// Four integer positions with blanked leading zeros except the units digit, a point, two decimals.
inline Picture price_picture() {
  NumberPictureOptions options;
  options.integer_digits = 4;
  options.places = 2;
  options.blank_left = true;
  return number_picture(options);
}

// Three digit positions, leading zeros blank, the last digit always shown.
inline Picture channel_picture() {
  NumberPictureOptions options;
  options.integer_digits = 3;
  options.blank_left = true;
  return number_picture(options);
}

// "$9,999.99": a dollar sign, four integer digits with a thousands comma, two decimals.
inline Picture money_picture() {
  NumberPictureOptions options;
  options.integer_digits = 4;
  options.places = 2;
  options.group_separator = ',';
  options.currency = "$";
  options.blank_left = true;
  return number_picture(options);
}

inline std::string format(const Picture& picture, double value) { return picture_format(picture, value); }
inline std::string parse(const Picture& picture, std::string_view text) { return picture_parse(picture, text); }

}  // namespace qvx::testing
