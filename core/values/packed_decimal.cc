/*
 * Reals and packed decimals are converted into each other by way of decimal text. pack_decimal
 * prints the real and copies its digit characters into nibbles; unpack_decimal lets decimal_text
 * rebuild the text and parses that. The bytes do not record their digits and places, so a reader
 * must pass the same two counts that were used for packing. first_malformed_nibble is a separate
 * check that the readers do not call.
 */
#include "core/values/packed_decimal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qvx {
namespace {

std::uint8_t nibble(const std::uint8_t* packed, std::size_t index) {
  std::uint8_t byte = packed[index / 2];
  return index % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

void set_nibble(std::uint8_t* packed, std::size_t index, std::uint8_t value) {
  std::uint8_t& byte = packed[index / 2];
  byte = index % 2 == 0 ? static_cast<std::uint8_t>((byte & 0x0F) | (value << 4))
                        : static_cast<std::uint8_t>((byte & 0xF0) | value);
}

// A digit character as a nibble; anything else (the text of an infinite or undefined real) as 0.
std::uint8_t digit_value(char c) { return c >= '0' && c <= '9' ? static_cast<std::uint8_t>(c - '0') : 0; }

}  // namespace

void pack_decimal(double value, std::uint8_t digits, std::uint8_t places, std::uint8_t* out) {
  // The widest text: a sign, up to 309 integer digits of a double, the point and 255 places.
  char text[640];
  // With 3 digits and 2 places, 12.5 prints as "+012.50" and packs to the bytes 00 12 50. The #
  // flag keeps the point when places is 0; without it 7 would fill the width as "+0007" and its
  // first three digits would be 000.
  std::snprintf(text, sizeof text, "%+#0*.*f", digits + places + 2, int{places}, value);
  std::memset(out, 0, decimal_byte_count(digits, places));
  // Only an infinite real is padded with blanks in front of its sign.
  const char* c = text + std::strspn(text, " ");
  if (*c == '-') set_nibble(out, 0, 8);
  if (*c != '\0') ++c;
  std::size_t n = 1;
  for (int i = 0; i < digits; ++i) set_nibble(out, n++, *c == '\0' ? 0 : digit_value(*c++));
  // Searching for the point skips surplus integer digits: 1234.5 in 3 digits and 2 places packs as
  // 123.50.
  const char* point = std::strchr(c, '.');
  c = point == nullptr ? "" : point + 1;
  for (int i = 0; i < places; ++i) set_nibble(out, n++, *c == '\0' ? 0 : digit_value(*c++));
}

std::size_t decimal_text(const std::uint8_t* packed, std::uint8_t digits, std::uint8_t places, char* out) {
  std::size_t length = 0;
  if ((packed[0] & 0x80) != 0) out[length++] = '-';
  std::size_t n = 1;
  for (int i = 0; i < digits; ++i) out[length++] = static_cast<char>('0' + nibble(packed, n++));
  bool any_place = false;
  for (int i = 0; i < places; ++i) any_place = any_place || nibble(packed, n + i) != 0;
  if (any_place) {
    out[length++] = '.';
    for (int i = 0; i < places; ++i) out[length++] = static_cast<char>('0' + nibble(packed, n++));
  }
  return length;
}

double unpack_decimal(const std::uint8_t* packed, std::uint8_t digits, std::uint8_t places) {
  char text[kMaxDecimalText + 1];
  text[decimal_text(packed, digits, places, text)] = '\0';
  return std::strtod(text, nullptr);
}

std::optional<std::size_t> first_malformed_nibble(const std::uint8_t* packed, std::uint8_t digits,
                                                  std::uint8_t places) {
  std::uint8_t sign = nibble(packed, 0);
  if (sign != 0 && sign != 8) return 0;
  std::size_t digit_nibbles = std::size_t{digits} + places;
  for (std::size_t n = 1; n <= digit_nibbles; ++n) {
    if (nibble(packed, n) > 9) return n;
  }
  std::size_t padding = 1 + digit_nibbles;
  // Only an odd index is a padding nibble: 3 digits and 1 place give index 5, the low half of byte
  // 2. With 2 places, index 6 would lie past the last byte.
  if (padding % 2 == 1 && nibble(packed, padding) != 0) return padding;
  return std::nullopt;
}

}  // namespace qvx
