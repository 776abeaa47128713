// The primitives the conversion matrix is composed of: text to number, number to text, the narrowing
// rules, and the picture and screen steps. Internal to the conversion units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/values/value_descriptor.h"

namespace qvx {

class Runtime;

namespace conversion {

// Room for the characters of one value during a conversion: a string of up to 255 characters, a
// screen field read back, or a picture's read-back text.
inline constexpr std::size_t kTextRoom = 320;

struct TextRoom {
  char chars[kTextRoom];
};

// The most characters a numeric destination reads from a text.
inline constexpr std::size_t kNumericTextLimit = 32;

// Text to number for numeric destinations: at most the first 32 characters, blanks removed on both
// sides, then read as a real (stopping at the first character that does not fit) / cut at the first
// "." and read as a signed long (wrapping to 32 bits, never an overflow).
double parse_real(std::string_view text);
std::int32_t parse_long(std::string_view text);

// A real truncated toward zero and taken to 32 bits (two's complement); 0 for an infinite or
// undefined real.
std::uint32_t truncate_to_32_bits(double value);
// Long from a real: the truncated 32 bits; when not 0, bit 31 replaced by the real's sign.
std::int32_t long_from_real(double value);
// Short from a real: when the low 16 truncated bits are not 0, their low 15 bits with bit 15 set
// from the real's sign; else 0.
std::int16_t short_from_real(double value);
// Short from a long: the low 15 bits with bit 15 = bit 31 of the long.
std::int16_t short_from_long(std::int32_t value);

// Number texts: a real in general format with 14 significant digits, an integer in decimal.
std::string_view real_text(double value, TextRoom& room);
std::string_view integer_text(std::int32_t value, TextRoom& room);

// The characters shown in a screen field (kinds 14, 16), or blanks of its width when the field is
// not on the current screen; `on_screen` tells which.
std::string_view screen_chars(Runtime& runtime, const ValueDescriptor& field, TextRoom& room, bool& on_screen);
// A picture text de-formatted through `picture` into a plain value text.
std::string_view deformat(Runtime& runtime, const std::uint8_t* picture, std::string_view text, TextRoom& room);
// `text` formatted through `picture`: exactly the picture's width of characters.
std::string_view format(Runtime& runtime, const std::uint8_t* picture, std::string_view text, TextRoom& room);

// Stores text into a fixed-length area: min(text, length) characters, blanks after.
void store_padded(std::uint8_t* area, std::size_t length, std::string_view text);
// Makes a string temporary hold `text` (at most 255 characters).
void store_string_temp(ValueDescriptor& destination, std::string_view text);

}  // namespace conversion
}  // namespace qvx
