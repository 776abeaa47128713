#include "picture/decimal_text.h"

#include <charconv>
#include <cstdlib>

namespace qvx {
namespace {

void drop_trailing_zeros(DecimalText& value) {
  while (!value.digits.empty() && value.digits.back() == '0') value.digits.pop_back();
  if (value.digits.empty()) value = DecimalText{};
}

}  // namespace

std::string DecimalText::integer_part() const {
  if (point <= 0 || digits.empty()) return {};
  std::string part = digits.substr(0, static_cast<size_t>(point));
  part.resize(static_cast<size_t>(point), '0');
  return part;
}

std::string DecimalText::fraction_part(int places) const {
  std::string part;
  for (int i = 0; i < places; ++i) {
    const long index = static_cast<long>(point) + i;
    part += index >= 0 && index < static_cast<long>(digits.size()) ? digits[static_cast<size_t>(index)] : '0';
  }
  return part;
}

DecimalText decimal_text(double value) {
  DecimalText text;
  if (value == 0) return text;
  char buffer[64];
  // Shortest round-trip form "d.ddde+xx".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string scientific(buffer, result.ptr);
  size_t i = 0;
  if (scientific[i] == '-') {
    text.negative = true;
    ++i;
  }
  const size_t mark = scientific.find('e');
  for (; i < mark; ++i) {
    if (scientific[i] != '.') text.digits += scientific[i];
  }
  text.point = std::atoi(scientific.c_str() + mark + 1) + 1;
  drop_trailing_zeros(text);
  return text;
}

DecimalText round_half_up(DecimalText value, int places) {
  const long keep = static_cast<long>(value.point) + places;
  if (keep >= static_cast<long>(value.digits.size())) return value;
  if (keep < 0) return DecimalText{};
  const bool round_up = value.digits[static_cast<size_t>(keep)] >= '5';
  value.digits.resize(static_cast<size_t>(keep));
  if (round_up) {
    long i = keep - 1;
    while (i >= 0 && value.digits[static_cast<size_t>(i)] == '9') value.digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      value.digits.insert(value.digits.begin(), '1');
      ++value.point;
    } else {
      ++value.digits[static_cast<size_t>(i)];
    }
  }
  drop_trailing_zeros(value);
  return value;
}

}  // namespace qvx
