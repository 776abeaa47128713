// The picture side of digit-field entry: which positions of a picture take digits, where numeric
// entry starts, and the shift-mode rule for a digit typed into a number whose integer part is full.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qvx {

struct DigitLayout {
  // The digit positions that entry in shift mode fills, left to right: a number's integer digits,
  // or every digit position up to the last integer digit index for the other kinds.
  std::vector<int> integers;
  // A number's decimal places, left to right.
  std::vector<int> decimals;
  // Every digit position, left to right; empty for a string picture (not a digit field).
  std::vector<int> digits;
  // Index of the decimal point position, or -1.
  int point = -1;
  // Whether "-" may make the value negative: a number picture with a sign position of its own.
  bool accepts_minus = false;
};

// The picture a digit field is edited through: without its blank-when-zero bit (a zero shows as
// digits), and for a number with its leading sign and currency text at their fixed places.
// REQUIRES: picture_is_well_formed(picture).
std::vector<std::uint8_t> editing_picture(std::span<const std::uint8_t> picture);

// The digit layout of a compiled picture. REQUIRES: picture_is_well_formed(picture).
DigitLayout digit_layout(std::span<const std::uint8_t> picture);

enum class ShiftResult {
  kShifted,       // the digits moved one place left and the new one took the last integer digit
  kIntoDecimals,  // the integer part was full: the digit went into the first decimal place and
                  // entry goes on at the next decimal place in overwrite mode
  kRefused,       // the integer part was full and there are no decimal places: beep
};

// Types `digit` into `text` (the field's characters, the picture's width) in shift mode.
// REQUIRES: digit is '0'..'9'; text.size() covers every position of the layout.
ShiftResult shift_in_digit(const DigitLayout& layout, std::string& text, char digit);

}  // namespace qvx
