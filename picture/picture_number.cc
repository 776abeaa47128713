// Formatting through the numeric kinds of picture: numbers, exponent numbers and patterns.
#include <cmath>
#include <cstdlib>
#include <string>

#include "picture/decimal_text.h"
#include "picture/picture_layout.h"

namespace qvx {
namespace {

// The integer and decimal digit positions of a number (or of an exponent number's mantissa): the
// first `integer_digits` digit positions, then `places` more.
struct NumberPositions {
  std::vector<int> integers;
  std::vector<int> decimals;
};

// Searches only positions before `end`, which keeps an exponent's digits out of the mantissa. The
// counts are limited to the digit positions that exist, so a header that asks for more yields
// shorter lists.
NumberPositions number_positions(const PictureView& picture, int end) {
  const std::vector<int> all = digit_positions(picture, 0, end);
  const size_t integers = std::min(all.size(), static_cast<size_t>(picture.integer_digits()));
  const size_t decimals = std::min(all.size() - integers, static_cast<size_t>(picture.places()));
  NumberPositions positions;
  positions.integers.assign(all.begin(), all.begin() + static_cast<long>(integers));
  positions.decimals.assign(all.begin() + static_cast<long>(integers),
                            all.begin() + static_cast<long>(integers + decimals));
  return positions;
}

// Writes the integer digits (padded with zeros to the positions) into their positions; a leading zero
// stays blank where the position asks for it, unless the position is the one always shown.
void place_integer_digits(const PictureView& picture, std::string& text, const std::vector<int>& positions,
                          const std::string& digits) {
  // REQUIRES: digits.size() <= positions.size(), since the subtraction is unsigned; format_number
  // checks this first. "42" in four positions becomes "0042" and shows as "  42" when the first
  // two ask for blanks.
  const std::string padded = std::string(positions.size() - digits.size(), '0') + digits;
  bool leading = true;
  for (size_t k = 0; k < positions.size(); ++k) {
    const int at = positions[k];
    const std::uint8_t code = picture.code(at);
    const bool shown = (code & kCodeAlwaysShown) != 0;
    // The first nonzero digit or always-shown position ends the run of leading zeros; zeros after
    // it are shown, as in 1005.
    if (padded[k] != '0' || shown) leading = false;
    text[static_cast<size_t>(at)] = leading && (code & kCodeBlankZero) != 0 ? ' ' : padded[k];
  }
}

// Index of the leftmost position the number occupies after its digits were placed.
int number_start(const PictureView& picture, const std::string& text, const NumberPositions& positions) {
  // Must run before the fill character is written, as a filled position would count as part of the
  // number.
  for (int at : positions.integers) {
    if (text[static_cast<size_t>(at)] != ' ') return at;
  }
  // Reached when no integer digit shows: the number then begins at its point or first decimal, and
  // without decimals just behind the integer positions.
  const int point = picture.index_at(picture_field::kPointIndex);
  if (!positions.decimals.empty())
    return point >= 0 ? std::min(point, positions.decimals.front()) : positions.decimals.front();
  return positions.integers.empty() ? picture.width() : positions.integers.back() + 1;
}

std::string currency_text(const PictureView& picture) {
  if ((picture.flags() & kFlagCurrency) == 0) return {};
  std::string currency;
  const size_t length = std::min<size_t>(picture.flags() & kFlagCurrencyLengthMask, picture_field::kCurrencySize);
  for (size_t i = 0; i < length; ++i) currency += static_cast<char>(picture.byte(picture_field::kCurrency + i));
  return currency;
}

// Whether a sign may go into position `at` in front of the number: it must be in the field and hold
// nothing but a blank or the fill character.
bool room_for_sign(const PictureView& picture, const std::string& text, int at) {
  // The caller passes the position left of the number, which is -1 when the number begins at index
  // 0. A literal such as a group separator also refuses the sign.
  if (at < 0) return false;
  const char held = text[static_cast<size_t>(at)];
  return held == ' ' ||
         ((picture.flags() & kFlagFill) != 0 && held == static_cast<char>(picture.byte(picture_field::kFill)));
}

}  // namespace

std::string format_number(const PictureView& picture, double value) {
  if (!std::isfinite(value)) return overflow_text(picture);
  // Rounding comes before the zero test and the size check: 0.004 with two places counts as zero,
  // and 999.5 with none becomes 1000 and needs four integer digits.
  const DecimalText rounded = round_half_up(decimal_text(value), picture.places());
  if (rounded.is_zero() && picture.blank_when_zero()) return blank_text(picture);
  const std::string integer = rounded.integer_part();
  const NumberPositions positions = number_positions(picture, picture.width());
  if (integer.size() > positions.integers.size()) return overflow_text(picture);

  std::string text = literal_layout(picture);
  place_integer_digits(picture, text, positions.integers, integer);
  place_right_aligned(text, positions.decimals, rounded.fraction_part(static_cast<int>(positions.decimals.size())));
  if (!positions.decimals.empty() && !positions.integers.empty() &&
      text[static_cast<size_t>(positions.integers.back())] == ' ') {
    text[static_cast<size_t>(positions.integers.back())] = '0';  // the "0" before the decimal point
  }
  const int start = number_start(picture, text, positions);
  const std::uint8_t flags = picture.flags();
  if ((flags & kFlagFill) != 0) {
    for (int at : positions.integers) {
      if (at < start && text[static_cast<size_t>(at)] == ' ')
        text[static_cast<size_t>(at)] = static_cast<char>(picture.byte(picture_field::kFill));
    }
  }

  const bool negative = rounded.negative;
  const bool leading_sign = (flags & kFlagLeadingSign) != 0;
  // A picture that shows no sign of its own (no leading or trailing sign) puts "-" in front of a
  // negative value, so that the value never reads back positive.
  const bool floating_minus = negative && (flags & (kFlagLeadingSign | kFlagTrailingSign)) == 0;
  // What stands before the number is either floating, written leftwards from its first position,
  // or fixed, at the places laid out in the picture.
  const bool floating_leading = (flags & kFlagBlankLeft) != 0 && !picture.fixed_places();
  if ((flags & kFlagBlankLeft) != 0) {
    for (int i = 0; i < start; ++i) text[static_cast<size_t>(i)] = ' ';
  }
  if (floating_leading) {
    // Works leftwards from the number, so the sign goes in first and the currency text last
    // character first. With "$", a leading '-', six integer digits grouped by ',' and two places,
    // -42.5 starts at index 7, the sign takes 6 and "$" takes 5. Running out of positions gives
    // asterisks, not a cut text.
    int at = start;
    if (negative && (leading_sign || floating_minus)) {
      if (--at < 0) return overflow_text(picture);
      text[static_cast<size_t>(at)] = leading_sign ? static_cast<char>(picture.byte(picture_field::kLeadingSign)) : '-';
    }
    const std::string currency = currency_text(picture);
    for (auto ch = currency.rbegin(); ch != currency.rend(); ++ch) {
      if (--at < 0) return overflow_text(picture);
      text[static_cast<size_t>(at)] = *ch;
    }
  } else {
    if ((flags & kFlagBlankLeft) != 0) {
      // The fixed currency text was blanked above and is put back from position 0; without
      // kFlagBlankLeft it is still there from the literal layout.
      const std::string currency = currency_text(picture);
      for (size_t k = 0; k < currency.size() && k < text.size(); ++k) text[k] = currency[k];
    }
    if (leading_sign) {
      const int at = picture.index_at(picture_field::kLeadingSignIndex);
      if (at >= 0)
        text[static_cast<size_t>(at)] = negative ? static_cast<char>(picture.byte(picture_field::kLeadingSign)) : ' ';
    }
    if (floating_minus) {
      // With three integer digits, blank leading zeros and no sign position, -42 shows as "-42",
      // while -123 fills the field and gives "***".
      if (!room_for_sign(picture, text, start - 1)) return overflow_text(picture);
      text[static_cast<size_t>(start - 1)] = '-';
    }
  }
  if ((flags & kFlagTrailingSign) != 0) {
    const int at = picture.index_at(picture_field::kTrailingSignIndex);
    if (at >= 0)
      text[static_cast<size_t>(at)] = negative ? static_cast<char>(picture.byte(picture_field::kTrailingSign)) : ' ';
  }
  return text;
}

std::string format_exponent(const PictureView& picture, double value) {
  if (!std::isfinite(value)) return blank_text(picture);
  const DecimalText digits = decimal_text(value);
  if (digits.is_zero() && picture.blank_when_zero()) return blank_text(picture);
  const int integer_digits = picture.integer_digits();
  // Normalise: exactly `integer_digits` digits before the point, then round; a carry out of the first
  // digit moves the point once more.
  DecimalText mantissa = digits;
  int exponent = 0;
  // With one integer digit and two places, 12345 has its point after 5 digits, so the exponent is
  // 4 and the mantissa 1.23. 9.996 rounds to 10.00, so the point moves back and the exponent
  // becomes 1. Zero has no first digit to normalise by and keeps exponent 0.
  if (!digits.is_zero()) {
    exponent = digits.point - integer_digits;
    mantissa.point = integer_digits;
    mantissa = round_half_up(mantissa, picture.places());
    if (mantissa.point > integer_digits) {
      ++exponent;
      --mantissa.point;
    }
  }
  // The stored end is a byte of the record and may exceed the width, so it is limited to it.
  const int mantissa_end = std::min<int>(picture.byte(picture_field::kLeadingSign), picture.width());
  const NumberPositions positions = number_positions(picture, mantissa_end);
  const std::string integer = mantissa.integer_part();
  if (integer.size() > positions.integers.size()) return overflow_text(picture);
  std::string text = literal_layout(picture);
  place_right_aligned(text, positions.integers, std::string(positions.integers.size() - integer.size(), '0') + integer);
  place_right_aligned(text, positions.decimals, mantissa.fraction_part(static_cast<int>(positions.decimals.size())));

  // Finds where the mantissa begins, so that its sign can stand directly in front: at the first
  // integer digit, else the point, else the first decimal.
  int first = mantissa_end;
  if (!positions.integers.empty()) {
    first = positions.integers.front();
  } else if (picture.index_at(picture_field::kPointIndex) >= 0) {
    first = picture.index_at(picture_field::kPointIndex);
  } else if (!positions.decimals.empty()) {
    first = positions.decimals.front();
  }
  for (int i = 0; i < first; ++i) {
    if (picture.is_digit(i)) {
      text[static_cast<size_t>(i)] = (picture.code(i) & kCodeBlankZero) != 0 ? ' ' : '0';
    } else if (text[static_cast<size_t>(i)] == ',') {
      text[static_cast<size_t>(i)] = ' ';
    }
  }
  // A mantissa that begins at index 0 leaves no place for a minus, so a negative one gives
  // asterisks.
  if (first > 0) {
    text[static_cast<size_t>(first - 1)] = mantissa.negative ? '-' : ' ';
  } else if (mantissa.negative) {
    return overflow_text(picture);
  }

  int sign_at = -1;
  for (int i = mantissa_end; i < picture.width(); ++i) {
    if (picture.role(i) == kRoleExponentSign) sign_at = i;
  }
  const std::vector<int> exponent_positions =
      digit_positions(picture, sign_at >= 0 ? sign_at + 1 : mantissa_end, picture.width());
  // Two exponent digits hold at most 99, so an exponent of 100 gives asterisks; so does a negative
  // exponent in a picture without an exponent sign position.
  const std::string exponent_digits = std::to_string(std::abs(exponent));
  if (exponent_digits.size() > exponent_positions.size() || (sign_at < 0 && exponent < 0))
    return overflow_text(picture);
  // Zeros go in first, since right alignment leaves unused positions as they are: exponent 4 in
  // two positions shows as "04".
  for (int at : exponent_positions) text[static_cast<size_t>(at)] = '0';
  place_right_aligned(text, exponent_positions, exponent_digits);
  if (sign_at >= 0) text[static_cast<size_t>(sign_at)] = exponent < 0 ? '-' : '+';
  return text;
}

std::string format_pattern(const PictureView& picture, double value) {
  if (!std::isfinite(value)) return overflow_text(picture);
  const DecimalText rounded = round_half_up(decimal_text(value), 0);
  if (rounded.is_zero() && picture.blank_when_zero()) return blank_text(picture);
  const std::string digits = rounded.integer_part();
  const std::vector<int> positions = digit_positions(picture);
  if (digits.size() > positions.size()) return overflow_text(picture);
  std::string text = literal_layout(picture);
  // The positions in front of the digits take a blank or a zero from their own codes: 5551234
  // through "(###) ###-####" gives "(   ) 555-1234".
  for (int at : positions) text[static_cast<size_t>(at)] = (picture.code(at) & kCodeBlankZero) != 0 ? ' ' : '0';
  place_right_aligned(text, positions, digits);
  return text;
}

}  // namespace qvx
