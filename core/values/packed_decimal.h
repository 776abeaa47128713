// Packed decimals: BCD digits with a sign nibble.
//
// A decimal of d integer digits and p places takes (d + p + 2) / 2 bytes. Nibbles, most significant
// first, starting with the high nibble of byte 0:
//   nibble 0            sign: 8 = negative, 0 = positive (on reading only bit 7 of byte 0 counts)
//   nibbles 1 .. d      the integer digits
//   nibbles d+1 .. d+p  the decimal places
// When the nibble count 1 + d + p is odd, the last low nibble is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qvx {

// Longest text decimal_text writes: sign, 255 + 255 digits and the point.
inline constexpr std::size_t kMaxDecimalText = 512;

// Number of bytes of a decimal with `digits` integer digits and `places` decimal places.
constexpr std::size_t decimal_byte_count(std::uint8_t digits, std::uint8_t places) {
  return (std::size_t{digits} + places + 2) / 2;
}

// Stores `value` as a decimal: formatted with "%+#0*.*f" (width digits + places + 2, precision
// places), then the sign, the first `digits` digit characters (a value with more integer digits keeps
// its most significant ones) and the `places` digits after the point are packed.
// REQUIRES: out holds decimal_byte_count(digits, places) bytes.
void pack_decimal(double value, std::uint8_t digits, std::uint8_t places, std::uint8_t* out);

// The decimal's text: "-" when bit 7 of byte 0 is set, the integer digits, ".", the places; when every
// place is 0 the text stops before the ".". Returns its length. REQUIRES: out holds kMaxDecimalText.
std::size_t decimal_text(const std::uint8_t* packed, std::uint8_t digits, std::uint8_t places, char* out);

// The decimal's value: its text read as a real.
double unpack_decimal(const std::uint8_t* packed, std::uint8_t digits, std::uint8_t places);

// The place (0 = the sign) of the first nibble that is not what the format writes: a sign other
// than 0 or 8, a digit above 9, a padding nibble other than 0. Nothing when every nibble is.
std::optional<std::size_t> first_malformed_nibble(const std::uint8_t* packed, std::uint8_t digits,
                                                  std::uint8_t places);

}  // namespace qvx
