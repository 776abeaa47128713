// Reading a text back into a value through a picture. The value comes back in text form: a number as
// decimal text ("-12.5", "0.05", "1.25E+3"), a date or time as its count in decimal text.
#include <cctype>
#include <string>

#include "core/values/time_value.h"
#include "picture/picture_layout.h"

namespace qvx {
namespace {

bool is_digit_char(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The text of a number from its parts; leading zeros of the integer part are dropped (and with
// `trim_decimals` trailing zeros of the decimals, one staying); a number without digits is "0".
std::string number_text(bool negative, std::string integer, bool point, std::string decimals, bool trim_decimals) {
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  while (trim_decimals && decimals.size() > 1 && decimals.back() == '0') decimals.pop_back();
  const bool significant =
      integer.find_first_not_of('0') != std::string::npos || decimals.find_first_not_of('0') != std::string::npos;
  if (integer.empty()) integer = "0";
  std::string text = negative && significant ? "-" : "";
  text += integer;
  if (point) text += "." + (decimals.empty() ? std::string("0") : decimals);
  return text;
}

std::string exponent_text(char sign, std::string digits) {
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  std::string text = "E";
  if (sign == '+' || sign == '-') text += sign;
  return text + (digits.empty() ? std::string("0") : digits);
}

// A run of digits read from a date or time text. Very long runs saturate; they never make a valid part.
struct DigitRun {
  long value = 0;
  int digits = 0;
};

bool same_text(std::string_view left, std::string_view right, std::span<const std::uint8_t> collation) {
  if (left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i) {
    const auto a = static_cast<std::uint8_t>(left[i]);
    const auto b = static_cast<std::uint8_t>(right[i]);
    if (collation.size() == 256 ? collation[a] != collation[b] : a != b) return false;
  }
  return true;
}

// Walks a date or time text number by number.
class TextReader {
 public:
  explicit TextReader(std::string_view text) : text_(text) {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) ++at_;
  }

  // The next run of digits, starting at the next digit.
  DigitRun number() {
    while (at_ < text_.size() && !is_digit_char(text_[at_])) ++at_;
    DigitRun run;
    for (; at_ < text_.size() && is_digit_char(text_[at_]); ++at_) {
      ++run.digits;
      run.value = run.value >= 100000000 ? 999999999 : run.value * 10 + (text_[at_] - '0');
    }
    return run;
  }

  // Moves to the next letter; false when there is none.
  bool to_letter() {
    while (at_ < text_.size() && !is_letter(text_[at_])) ++at_;
    return at_ < text_.size();
  }

  char current() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  // The month (1-12) whose name the text holds at the cursor, compared over the length of the name
  // (through the collating sequence when there is one), or 0; the cursor moves past the name.
  int month(const std::array<std::string_view, 12>& names, size_t letters, std::span<const std::uint8_t> collation) {
    for (size_t m = 0; m < names.size(); ++m) {
      const std::string_view name = names[m].substr(0, std::min(letters, names[m].size()));
      if (!name.empty() && same_text(text_.substr(at_, name.size()), name, collation)) {
        at_ += name.size();
        return static_cast<int>(m + 1);
      }
    }
    return 0;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

constexpr size_t kAllLetters = 64;

// A year as typed: with one or two digits through the two-digit window, otherwise as it stands; no
// digits at all is no year.
int typed_year(const DigitRun& run) {
  if (run.digits == 0) return 0;
  return run.digits <= 2 ? expand_two_digit_year(static_cast<int>(run.value)) : static_cast<int>(run.value);
}

int part(const DigitRun& run) { return static_cast<int>(run.value); }

CivilDate read_date(int format, TextReader& reader, const MonthNames& months) {
  CivilDate date;
  switch (format) {
    case 1:
    case 2:
      date.month = part(reader.number());
      date.day = part(reader.number());
      date.year = typed_year(reader.number());
      break;
    case 3:
    case 4:
      date.month = format == 3 ? reader.month(months.short_names, 3, months.collation)
                               : reader.month(months.full_names, kAllLetters, months.collation);
      date.day = part(reader.number());
      date.year = typed_year(reader.number());
      break;
    case 5:
    case 6:
      date.day = part(reader.number());
      date.month = part(reader.number());
      date.year = typed_year(reader.number());
      break;
    case 7:
    case 8:
      date.day = part(reader.number());
      date.month = reader.to_letter() ? reader.month(months.short_names, 3, months.collation) : 0;
      date.year = typed_year(reader.number());
      break;
    case 9:
    case 10:
      date.year = typed_year(reader.number());
      date.month = part(reader.number());
      date.day = part(reader.number());
      break;
    case 11:
    case 12: {
      const DigitRun run = reader.number();
      const int year = static_cast<int>(run.value / 10000);
      date.year = run.digits == 0 ? 0 : run.digits <= 6 ? expand_two_digit_year(year) : year;
      date.month = static_cast<int>(run.value % 10000 / 100);
      date.day = static_cast<int>(run.value % 100);
      break;
    }
    default: break;
  }
  return date;
}

// The time value of hours, minutes and seconds as read: all 0 is no time, hour 24 is midnight.
long time_from_parts(int hours, int minutes, int seconds) {
  if (hours == 0 && minutes == 0 && seconds == 0) return 0;
  if (hours == 24) hours = 0;
  return time_from_clock(ClockTime{hours, minutes, seconds, 0});
}

}  // namespace

std::string parse_number(const PictureView& picture, std::string_view text) {
  bool negative = false;
  bool point = false;
  bool exponent = false;
  char exponent_sign = '\0';
  std::string integer, decimals, exponent_digits;
  for (int i = 0; i < picture.width(); ++i) {
    const char c = static_cast<size_t>(i) < text.size() ? text[static_cast<size_t>(i)] : ' ';
    const bool minus = c == '-' || c == '(';
    if (picture.is_digit(i)) {
      if (!is_digit_char(c) && c != ' ') {
        if (minus && !exponent) negative = true;
        continue;
      }
      const char digit = c == ' ' ? '0' : c;
      (exponent ? exponent_digits : point ? decimals : integer) += digit;
    } else if (picture.is_sign(i)) {
      if (minus) negative = true;
    } else if (picture.role(i) == kRolePoint) {
      point = true;
    } else if (picture.role(i) == kRoleExponentMark) {
      exponent = true;
    } else if (picture.role(i) == kRoleExponentSign) {
      exponent_sign = c;
    }
  }
  std::string value = number_text(negative, integer, point, decimals, true);
  if (exponent) value += exponent_text(exponent_sign, exponent_digits);
  return value;
}

std::string parse_plain_text(std::string_view text) {
  bool negative = false, exponent_negative = false, point = false, exponent = false;
  std::string integer, decimals, exponent_digits;
  for (const char c : text) {
    const bool any_digit = !integer.empty() || !decimals.empty();
    if (c == '-') {
      if (!exponent && !any_digit && !point) {
        negative = true;
      } else if (exponent && exponent_digits.empty()) {
        exponent_negative = true;
      }
    } else if (c == '.') {
      if (!exponent) point = true;
    } else if (is_digit_char(c)) {
      (exponent ? exponent_digits : point ? decimals : integer) += c;
    } else if ((c == 'E' || c == 'e') && any_digit) {
      exponent = true;
    }
  }
  std::string value = number_text(negative, integer, point && !decimals.empty(), decimals, false);
  if (exponent && !exponent_digits.empty()) value += exponent_text(exponent_negative ? '-' : '\0', exponent_digits);
  return value;
}

std::string parse_pattern(const PictureView& picture, std::string_view text) {
  std::string digits;
  bool leading = true;
  for (int at : digit_positions(picture)) {
    const char c = static_cast<size_t>(at) < text.size() ? text[static_cast<size_t>(at)] : ' ';
    const char digit = is_digit_char(c) ? c : '0';
    if (digit != '0') leading = false;
    if (leading && (picture.code(at) & kCodeBlankZero) != 0) continue;
    digits += digit;
  }
  return digits.empty() ? "0" : digits;
}

std::string parse_date(const PictureView& picture, std::string_view text, const MonthNames& months) {
  TextReader reader(text);
  return std::to_string(date_from_civil(read_date(picture.format_number(), reader, months)));
}

std::string parse_time(const PictureView& picture, std::string_view text) {
  TextReader reader(text);
  int hours = 0, minutes = 0, seconds = 0;
  switch (picture.format_number()) {
    case 1:
      hours = part(reader.number());
      minutes = part(reader.number());
      break;
    case 2: {
      // The digits of the picture's digit positions form one number hhmm.
      long n = 0;
      for (int at : digit_positions(picture)) {
        const char c = static_cast<size_t>(at) < text.size() ? text[static_cast<size_t>(at)] : ' ';
        n = n * 10 + (is_digit_char(c) ? c - '0' : 0);
        if (n > 99999999) n = 99999999;
      }
      hours = static_cast<int>(n / 100);
      minutes = static_cast<int>(n % 100);
      break;
    }
    case 3:
      hours = part(reader.number());
      minutes = part(reader.number());
      if (reader.to_letter() && reader.current() == 'P') {
        if (hours != 12) hours += 12;
      } else if (hours == 12) {
        hours = 24;
      }
      break;
    case 4:
      hours = part(reader.number());
      minutes = part(reader.number());
      seconds = part(reader.number());
      break;
    default: break;
  }
  return std::to_string(time_from_parts(hours, minutes, seconds));
}

}  // namespace qvx
