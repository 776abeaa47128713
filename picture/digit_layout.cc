#include "picture/digit_layout.h"

#include <algorithm>

#include "picture/picture.h"
#include "picture/picture_layout.h"

namespace qvx {

std::vector<std::uint8_t> editing_picture(std::span<const std::uint8_t> picture) {
  std::vector<std::uint8_t> editing(picture.begin(), picture.end());
  editing[picture_field::kClass] &= static_cast<std::uint8_t>(~kClassBlankWhenZero);
  if (PictureView(picture).kind() == PictureKind::kNumber) editing[picture_field::kFixedPlaces] |= 0x01;
  return editing;
}

DigitLayout digit_layout(std::span<const std::uint8_t> picture) {
  const PictureView view(picture);
  DigitLayout layout;
  if (view.kind() == PictureKind::kString) return layout;
  layout.digits = digit_positions(view);
  if (view.kind() == PictureKind::kNumber || view.kind() == PictureKind::kExponent) {
    const int end = view.kind() == PictureKind::kExponent
                        ? std::min<int>(view.byte(picture_field::kLeadingSign), view.width())
                        : view.width();
    const std::vector<int> mantissa = digit_positions(view, 0, end);
    const size_t integers = std::min(mantissa.size(), static_cast<size_t>(view.integer_digits()));
    const size_t decimals = std::min(mantissa.size() - integers, static_cast<size_t>(view.places()));
    layout.integers.assign(mantissa.begin(), mantissa.begin() + static_cast<long>(integers));
    layout.decimals.assign(mantissa.begin() + static_cast<long>(integers),
                           mantissa.begin() + static_cast<long>(integers + decimals));
    layout.point = view.index_at(picture_field::kPointIndex);
    if (layout.point >= 0 && view.role(layout.point) != kRolePoint) layout.point = -1;
    layout.accepts_minus = view.has_sign_position();
  } else {
    const int last = view.byte(picture_field::kLastIntegerIndex);
    for (int at : layout.digits) {
      if (at <= last) layout.integers.push_back(at);
    }
  }
  return layout;
}

ShiftResult shift_in_digit(const DigitLayout& layout, std::string& text, char digit) {
  if (layout.integers.empty()) return ShiftResult::kRefused;
  const char first = text[static_cast<size_t>(layout.integers.front())];
  if (first >= '1' && first <= '9') {
    if (layout.decimals.empty()) return ShiftResult::kRefused;
    text[static_cast<size_t>(layout.decimals.front())] = digit;
    return ShiftResult::kIntoDecimals;
  }
  for (size_t k = 0; k + 1 < layout.integers.size(); ++k) {
    text[static_cast<size_t>(layout.integers[k])] = text[static_cast<size_t>(layout.integers[k + 1])];
  }
  text[static_cast<size_t>(layout.integers.back())] = digit;
  return ShiftResult::kShifted;
}

}  // namespace qvx
