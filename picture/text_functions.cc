#include "picture/text_functions.h"

#include <cmath>
#include <cstdlib>

#include "picture/picture.h"

namespace qvx {

std::string format_function(std::span<const std::uint8_t> picture, double value, const MonthNames& months) {
  return picture.empty() ? std::string() : picture_format(picture, value, months);
}

std::string format_function(std::span<const std::uint8_t> picture, std::string_view value, const MonthNames& months) {
  return picture.empty() ? std::string() : picture_format_text(picture, value, months);
}

double deformat_function(std::span<const std::uint8_t> picture, std::string_view text, const MonthNames& months) {
  const double value = std::strtod(picture_parse(picture, text, months).c_str(), nullptr);
  // An exponent beyond the range of a double reads as no number rather than as an infinity that no
  // destination can hold.
  return std::isfinite(value) ? value : 0.0;
}

}  // namespace qvx
