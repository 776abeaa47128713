/*
 * Turns options, format numbers and pattern strings into the byte form that PictureView reads. The
 * number, exponent, date, time and pattern builders set header fields on a PictureRecord and
 * append positions strictly from left to right, because the index that add returns may go into the
 * header. A closing call to finish derives the width and the digit fields from the collected
 * positions and writes the position pairs behind the header. A string picture has no positions, so
 * its builder fills a bare header directly. The limits given with the declarations are the
 * caller's to keep.
 */
#include "picture/picture_builder.h"

#include <algorithm>

#include "picture/picture.h"

namespace qvx {
namespace {

struct Position {
  char shown = ' ';
  std::uint8_t code = kRoleLiteral;
};

// Collects positions and header fields and lays them out as a compiled picture.
class PictureRecord {
 public:
  // The header starts as zeros, so a field that a builder does not set reads as zero, for instance
  // no flags and no currency.
  explicit PictureRecord(PictureKind kind, bool blank_when_zero) : header_(picture_field::kPositions, 0) {
    header_[picture_field::kClass] = static_cast<std::uint8_t>(static_cast<int>(kind) | kClassAlwaysSet |
                                                               (blank_when_zero ? kClassBlankWhenZero : 0));
  }

  // Appends a position; returns its index.
  int add(std::uint8_t code, char shown = ' ') {
    positions_.push_back(Position{shown, code});
    return static_cast<int>(positions_.size()) - 1;
  }
  void literal(std::string_view text) {
    for (char c : text) add(kRoleLiteral, c);
  }
  // Stores the low 8 bits only, so a number must lie in 0 to 255 to be kept whole.
  void set(std::size_t offset, int value) { header_[offset] = static_cast<std::uint8_t>(value); }
  int size() const { return static_cast<int>(positions_.size()); }

  // The compiled picture; `last_integer` is where numeric entry starts (-1: the last digit position).
  std::vector<std::uint8_t> finish(int last_integer = -1) {
    // The digit fields come from scanning the collected codes, so sign, point and literal
    // positions do not count. The pattern "(###) ###-####" gives width 14, 10 digits, first digit
    // index 1 and last index 13; with no last_integer passed, entry starts at 13 too. Without
    // digit positions the first-digit index is 0.
    std::vector<int> digits;
    for (int i = 0; i < size(); ++i) {
      const int role = positions_[static_cast<size_t>(i)].code & kCodeRoleMask;
      if (role == kRoleDigit || role == kRoleDigitOrSign) digits.push_back(i);
    }
    set(picture_field::kWidth, size());
    set(picture_field::kLastIntegerIndex, last_integer >= 0 ? last_integer : (digits.empty() ? 0 : digits.back()));
    set(picture_field::kFirstDigitIndex, digits.empty() ? 0 : digits.front());
    set(picture_field::kLastIndex, size() - 1);
    set(picture_field::kDigitCount, static_cast<int>(digits.size()));
    std::vector<std::uint8_t> record = header_;
    for (const Position& position : positions_) {
      record.push_back(static_cast<std::uint8_t>(position.shown));
      record.push_back(position.code);
    }
    return record;
  }

 private:
  std::vector<std::uint8_t> header_;
  std::vector<Position> positions_;
};

}  // namespace

std::vector<std::uint8_t> number_picture(const NumberPictureOptions& options) {
  PictureRecord record(PictureKind::kNumber, options.blank_when_zero);
  record.set(picture_field::kIntegerDigits, options.integer_digits);
  record.set(picture_field::kPlaces, options.places);
  record.set(picture_field::kPointChar, options.point);
  record.set(picture_field::kFill, options.fill);
  std::uint8_t flags = options.blank_left ? kFlagBlankLeft : 0;
  if (options.fill != '\0') flags |= kFlagFill;
  if (!options.currency.empty()) {
    // The length shares the flags byte and has three bits there, so it must not exceed 7; a longer
    // text is cut to that, in the header and in the positions alike.
    const size_t length = std::min(options.currency.size(), picture_field::kCurrencySize);
    flags |= static_cast<std::uint8_t>(kFlagCurrency | length);
    for (size_t i = 0; i < length; ++i) record.set(picture_field::kCurrency + i, options.currency[i]);
    record.literal(std::string_view(options.currency).substr(0, length));
  }
  if (options.leading_sign != '\0') {
    flags |= kFlagLeadingSign;
    record.set(picture_field::kLeadingSign, options.leading_sign);
    record.set(picture_field::kLeadingSignIndex, record.add(kRoleSign));
  }
  int last_integer = -1;
  // Four integer digits with a ',' separator: after the first digit remaining is 3, so the
  // separator follows it, giving the shape 9,999; remaining 0 adds none after the last digit. Only
  // the last digit carries kCodeAlwaysShown, so that a zero still shows a digit unless
  // blank_when_zero is set.
  for (int i = 0; i < options.integer_digits; ++i) {
    const bool last = i == options.integer_digits - 1;
    const std::uint8_t code =
        last ? kRoleDigit | kCodeAlwaysShown : kRoleDigit | (options.blank_leading_zeros ? kCodeBlankZero : 0);
    last_integer = record.add(code);
    const int remaining = options.integer_digits - 1 - i;
    if (options.group_separator != '\0' && remaining > 0 && remaining % 3 == 0) {
      record.add(kRoleLiteral, options.group_separator);
    }
  }
  record.set(picture_field::kPointIndex, record.size());
  if (options.places > 0) {
    record.add(kRolePoint, options.point);
    for (int i = 0; i < options.places; ++i) {
      const int at = record.add(kRoleDigit);
      if (last_integer < 0) last_integer = at;  // without integer digits entry starts at the decimals
    }
  }
  if (options.trailing_sign != '\0') {
    flags |= kFlagTrailingSign;
    record.set(picture_field::kTrailingSign, options.trailing_sign);
    record.set(picture_field::kTrailingSignIndex, record.add(kRoleSignClearedToo));
  }
  record.set(picture_field::kFlags, flags);
  record.set(picture_field::kFixedPlaces, options.fixed_places ? 1 : 0);
  return record.finish(last_integer);
}

std::vector<std::uint8_t> exponent_picture(int integer_digits, int places, int exponent_digits, bool blank_when_zero) {
  PictureRecord record(PictureKind::kExponent, blank_when_zero);
  record.set(picture_field::kIntegerDigits, integer_digits);
  record.set(picture_field::kPlaces, places);
  record.set(picture_field::kPointChar, '.');
  // Example with 1, 2 and 2 digits: sign at 0, digit at 1, point at 2, decimals at 3 and 4, mark
  // at 5, exponent sign at 6, digits at 7 and 8; the mantissa end stored is 5.
  record.add(kRoleSign);
  int last_integer = -1;
  for (int i = 0; i < integer_digits; ++i) last_integer = record.add(kRoleDigit);
  record.set(picture_field::kPointIndex, record.size());
  if (places > 0) {
    record.add(kRolePoint, '.');
    for (int i = 0; i < places; ++i) {
      const int at = record.add(kRoleDigit);
      if (last_integer < 0) last_integer = at;
    }
  }
  record.set(picture_field::kLeadingSign, record.size());  // the first position after the mantissa
  record.add(kRoleExponentMark, 'E');
  record.add(kRoleExponentSign);
  for (int i = 0; i < exponent_digits; ++i) record.add(kRoleDigit);
  // last_integer must be passed: the default would be the last digit position, which here belongs
  // to the exponent.
  return record.finish(last_integer);
}

namespace {

// Digit groups of the date formats: 'm', 'd', 'y' digits, 'M' month-name positions, other characters
// literal; 's' the separator. The first digit of each format whose first number is unpadded shows a
// leading zero as a blank.
std::string_view date_layout(int format) {
  // The order of this table is the format numbering that date_digits and format_date also go by.
  static constexpr std::string_view kLayouts[12] = {"mmsddsyy", "mmsddsyyyy", "MMM dd,yyyy", "MMMMMMMMM dd, yyyy",
                                                    "ddsmmsyy", "ddsmmsyyyy", "ddsMMMsyy",   "ddsMMMsyyyy",
                                                    "yysmmsdd", "yyyysmmsdd", "yymmdd",      "yyyymmdd"};
  return kLayouts[format - 1];
}

bool first_number_unpadded(int format) { return format <= 8; }

}  // namespace

std::vector<std::uint8_t> date_picture(int format, char separator, bool blank_when_zero) {
  PictureRecord record(PictureKind::kDate, blank_when_zero);
  record.set(picture_field::kIntegerDigits, format);
  record.set(picture_field::kPlaces, separator);
  bool first_digit = true;
  for (char c : date_layout(format)) {
    if (c == 'm' || c == 'd' || c == 'y') {
      record.add(kRoleDigit | (first_digit && first_number_unpadded(format) ? kCodeBlankZero : 0));
      first_digit = false;
    } else if (c == 'M') {
      // A month-name position is a blank literal, so it is not counted as a digit; format_date
      // writes the name over it.
      record.add(kRoleLiteral, ' ');
    } else {
      record.add(kRoleLiteral, c == 's' ? separator : c);
    }
  }
  return record.finish();
}

std::vector<std::uint8_t> time_picture(int format, char separator, bool blank_when_zero) {
  PictureRecord record(PictureKind::kTime, blank_when_zero);
  record.set(picture_field::kIntegerDigits, format);
  record.set(picture_field::kPlaces, separator);
  // Format 2 keeps the hour's leading zero, so its first digit lacks the blank-zero bit that the
  // other formats set.
  const std::uint8_t first_code = format == 2 ? kRoleDigit : kRoleDigit | kCodeBlankZero;
  record.add(first_code);
  record.add(kRoleDigit);
  record.add(kRoleLiteral, separator);
  record.add(kRoleDigit);
  record.add(kRoleDigit);
  // These three positions make the width 8, so the marker that format_time writes at width - 2
  // lands on positions 6 and 7.
  if (format == 3) record.literal("   ");  // a blank, then "AM" or "PM"
  if (format == 4) {
    record.add(kRoleLiteral, separator);
    record.add(kRoleDigit);
    record.add(kRoleDigit);
  }
  return record.finish();
}

std::vector<std::uint8_t> pattern_picture(std::string_view layout, bool blank_when_zero) {
  PictureRecord record(PictureKind::kPattern, blank_when_zero);
  for (char c : layout) {
    if (c == '#') {
      record.add(kRoleDigit | kCodeBlankZero);
    } else if (c == '0') {
      record.add(kRoleDigit);
    } else {
      record.add(kRoleLiteral, c);
    }
  }
  return record.finish();
}

std::vector<std::uint8_t> string_picture(int width) {
  std::vector<std::uint8_t> record(picture_field::kPositions, 0);
  // Without position entries the width cannot be derived, so it is stored as given.
  record[picture_field::kWidth] = static_cast<std::uint8_t>(width);
  record[picture_field::kClass] = static_cast<std::uint8_t>(static_cast<int>(PictureKind::kString) | kClassAlwaysSet);
  return record;
}

}  // namespace qvx
