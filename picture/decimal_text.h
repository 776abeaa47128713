// The decimal digits of a value, as pictures lay them out: the shortest digits that read back as the
// same double, rounded half up on those decimal digits (so 2.675 to two places is 2.68).
#pragma once

#include <string>

namespace qvx {

// value = 0.digits x 10^point, with the sign apart. The digits have no leading or trailing zeros;
// a zero value has no digits.
struct DecimalText {
  bool negative = false;
  std::string digits;
  int point = 0;

  bool is_zero() const { return digits.empty(); }
  // The digits before the decimal point, without leading zeros ("" for a value below 1).
  std::string integer_part() const;
  // Exactly `places` digits after the decimal point. REQUIRES: places >= 0.
  std::string fraction_part(int places) const;
};

// The digits of a finite value. REQUIRES: value is finite.
DecimalText decimal_text(double value);

// The value rounded half up to `places` digits after the decimal point (a negative count rounds to
// tens, hundreds, ...). A result of zero is not negative.
DecimalText round_half_up(DecimalText value, int places);

}  // namespace qvx
