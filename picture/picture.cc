#include "picture/picture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "picture/picture_layout.h"

namespace qvx {
namespace {

std::string format_string(std::span<const std::uint8_t> picture, std::string_view text) {
  std::string shown(text.substr(0, std::min<size_t>(text.size(), picture.empty() ? 0 : picture[0])));
  shown.resize(picture.empty() ? 0 : picture[0], ' ');
  return shown;
}

// The value's text as a string temporary holds it: 14 significant digits.
std::string value_text(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14g", value);
  return buffer;
}

bool is_whole_number(std::string_view text, double& value) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return false;
  const std::string trimmed(text.substr(begin, text.find_last_not_of(' ') + 1 - begin));
  char* end = nullptr;
  value = std::strtod(trimmed.c_str(), &end);
  return end == trimmed.c_str() + trimmed.size() && std::isfinite(value);
}

}  // namespace

int PictureView::index_at(std::size_t offset) const {
  const int index = bytes_[offset];
  return index < width() ? index : -1;
}

bool PictureView::has_sign_position() const {
  if ((flags() & (kFlagLeadingSign | kFlagTrailingSign)) != 0) return true;
  for (int i = 0; i < width(); ++i) {
    if (is_sign(i) || role(i) == kRoleDigitOrSign) return true;
  }
  return false;
}

std::span<const std::uint8_t> compiled_picture(const std::uint8_t* record) {
  const std::uint8_t* compiled = record + 1;
  const bool string = (compiled[picture_field::kClass] & kClassKindMask) == static_cast<int>(PictureKind::kString);
  return {compiled, picture_field::kPositions + (string ? 0 : 2 * size_t{compiled[picture_field::kWidth]})};
}

bool picture_is_well_formed(std::span<const std::uint8_t> picture) {
  if (picture.size() < picture_field::kPositions) return false;
  const int kind = picture[picture_field::kClass] & kClassKindMask;
  if (kind > static_cast<int>(PictureKind::kString)) return false;
  if (kind == static_cast<int>(PictureKind::kString)) return true;
  const size_t width = picture[picture_field::kWidth];
  return width > 0 && picture.size() >= picture_field::kPositions + 2 * width;
}

std::string picture_format(std::span<const std::uint8_t> picture, double value, const MonthNames& months) {
  if (!picture_is_well_formed(picture)) return format_string(picture, value_text(value));
  const PictureView view(picture);
  switch (view.kind()) {
    case PictureKind::kNumber: return format_number(view, value);
    case PictureKind::kExponent: return format_exponent(view, value);
    case PictureKind::kPattern: return format_pattern(view, value);
    case PictureKind::kDate:
    case PictureKind::kTime: {
      // Day counts and time values are whole numbers; anything else is no valid date or time.
      const long count =
          std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e9 ? static_cast<long>(value) : -1;
      return view.kind() == PictureKind::kDate ? format_date(view, count, months) : format_time(view, count);
    }
    case PictureKind::kString: break;
  }
  return format_string(picture, value_text(value));
}

std::string picture_format_text(std::span<const std::uint8_t> picture, std::string_view text,
                                const MonthNames& months) {
  if (!picture_is_well_formed(picture) || PictureView(picture).kind() == PictureKind::kString) {
    return format_string(picture, text);
  }
  double value = 0;
  if (!is_whole_number(text, value)) {
    if (PictureView(picture).kind() == PictureKind::kExponent) return blank_text(PictureView(picture));
    value = std::strtod(std::string(text).c_str(), nullptr);
    if (!std::isfinite(value)) value = 0;
  }
  return picture_format(picture, value, months);
}

std::string picture_parse(std::span<const std::uint8_t> picture, std::string_view text, const MonthNames& months) {
  text = text.substr(0, std::min(text.size(), kMaxParsedText));
  if (!picture_is_well_formed(picture)) return parse_plain_text(text);
  const PictureView view(picture);
  if (view.kind() != PictureKind::kString) {
    text = text.substr(0, std::min(text.size(), static_cast<size_t>(view.width())));
  }
  switch (view.kind()) {
    case PictureKind::kNumber:
    case PictureKind::kExponent: return parse_number(view, text);
    case PictureKind::kPattern: return parse_pattern(view, text);
    case PictureKind::kDate: return parse_date(view, text, months);
    case PictureKind::kTime: return parse_time(view, text);
    case PictureKind::kString: break;
  }
  return parse_plain_text(text);
}

std::string literal_layout(const PictureView& picture) {
  std::string text = blank_text(picture);
  for (int i = 0; i < picture.width(); ++i) {
    const int role = picture.role(i);
    if (role == kRoleLiteral || role == kRoleSkipped || role == kRoleExponentMark) {
      text[static_cast<size_t>(i)] = picture.stored_char(i);
    } else if (role == kRolePoint) {
      text[static_cast<size_t>(i)] = static_cast<char>(picture.byte(picture_field::kPointChar));
    }
  }
  return text;
}

std::vector<int> digit_positions(const PictureView& picture, int begin, int end) {
  std::vector<int> positions;
  for (int i = std::max(begin, 0); i < std::min(end, picture.width()); ++i) {
    if (picture.is_digit(i)) positions.push_back(i);
  }
  return positions;
}

std::vector<int> digit_positions(const PictureView& picture) { return digit_positions(picture, 0, picture.width()); }

void place_right_aligned(std::string& text, const std::vector<int>& positions, const std::string& digits) {
  const size_t offset = positions.size() - digits.size();
  for (size_t i = 0; i < digits.size(); ++i) text[static_cast<size_t>(positions[offset + i])] = digits[i];
}

}  // namespace qvx
