// core/values/ is the room of values: value descriptors and variable numbers, the conversion matrix
// and its rules, comparison, dates, times, packed decimals, floating-point exceptions, the small text
// functions, the national table whose texts and collating sequence they use, and the little-endian
// access to the bytes values live in.
//
// Value descriptors: the working description of one value during one operation, built from a
// variable number by describe_variable and moved between by convert_value. A descriptor owns
// nothing: variable kinds point at their storage, temporary kinds carry their value inside.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/calls/declaration_block.h"
#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

// The conversion matrix indices.
enum ValueKind : std::uint8_t {
  VK_DECIMAL_TEMP = 0,
  VK_DECIMAL_VAR = 1,
  VK_REAL_TEMP = 2,
  VK_REAL_STACK = 3,
  VK_REAL_VAR = 4,
  VK_LONG_TEMP = 5,
  VK_LONG_STACK = 6,
  VK_LONG_VAR = 7,
  VK_SHORT_TEMP = 8,
  VK_SHORT_VAR = 9,
  VK_BYTE_TEMP = 10,
  VK_BYTE_VAR = 11,
  VK_STRING_TEMP = 12,
  VK_STRING_STACK = 13,
  VK_SCREEN_TEXT = 14,
  VK_STRING_VAR = 15,
  VK_SCREEN_PICTURE = 16,
  VK_PICTURE_VAR = 17,
};

inline constexpr int kValueKindCount = 18;

// Size of the inline value area: a number, a decimal's packed bytes or up to 255 characters.
inline constexpr std::size_t kDescriptorDataSize = 257;

enum class Access { kRead, kWrite };

inline constexpr int kNotReadable = 1000;
inline constexpr int kNotWritable = 1001;

struct ValueDescriptor {
  ValueKind kind = VK_SHORT_TEMP;
  // The declaration record the value came from, and the blocks it was resolved in (null: none).
  std::uint8_t* declaration = nullptr;
  DeclarationBlock* declaration_block = nullptr;
  DataBlock* data_block = nullptr;
  // Byte length: string length, decimal byte count, 1/2/4/8 for numbers.
  std::uint16_t length = 0;
  // The DK_PICTURE record of kinds 16 and 17 (null otherwise).
  const std::uint8_t* picture = nullptr;
  // Screen position (1-based) and attribute of kinds 14 and 16.
  std::uint8_t column = 0;
  std::uint8_t row = 0;
  std::uint8_t reserved = 0;
  std::uint8_t colour = 0;
  // Decimal kinds: integer digits and decimal places.
  std::uint8_t digits = 0;
  std::uint8_t places = 0;
  // Storage of the variable kinds.
  std::uint8_t* address = nullptr;
  // Value of the temporary kinds.
  std::uint8_t temp[kDescriptorDataSize] = {};

  // Where the value's bytes are: the inline area for temporaries, else the storage address.
  std::uint8_t* value();
  // The characters of a string temporary or string variable.
  std::string_view text() const;
};

// True for the kinds whose value lies inside the descriptor (0, 2, 5, 8, 10, 12).
constexpr bool is_temporary_kind(ValueKind kind) {
  return kind == VK_DECIMAL_TEMP || kind == VK_REAL_TEMP || kind == VK_LONG_TEMP || kind == VK_SHORT_TEMP ||
         kind == VK_BYTE_TEMP || kind == VK_STRING_TEMP;
}

// True for the text kinds 12-17.
constexpr bool is_text_kind(ValueKind kind) { return kind >= VK_STRING_TEMP; }

// Temporaries holding a value.
ValueDescriptor real_temp(double value);
ValueDescriptor long_temp(std::int32_t value);
ValueDescriptor short_temp(std::int16_t value);
ValueDescriptor byte_temp(std::uint8_t value);
// A string temporary; `text` is cut to 255 characters.
ValueDescriptor string_temp(std::string_view text);
// An empty decimal temporary of `digits` integer digits and `places` decimal places, ready to be
// converted into.
ValueDescriptor decimal_temp(std::uint8_t digits, std::uint8_t places);
// Empty temporaries of a kind, ready to be converted into.
ValueDescriptor temp_of_kind(ValueKind kind);

// The values held by temporaries. REQUIRES: the descriptor has that kind.
double temp_real(const ValueDescriptor& value);
std::int32_t temp_long(const ValueDescriptor& value);
std::int16_t temp_short(const ValueDescriptor& value);
std::uint8_t temp_byte(const ValueDescriptor& value);

// Describes the variable `ref` for reading or writing on the current context (see the algorithm in
// value_descriptor.cc). Internal error 1000 / 1001 when the kind cannot be read / written, 1011 for
// -1 and -6, error 25 for a by-reference parameter the caller did not pass. -5 pops the reference stack.
ValueDescriptor describe_variable(Runtime& runtime, VariableRef ref, Access access);

// The DK_PICTURE record a picture reference stored in a record names: a global number through the
// global block, any other through `block`. Null for -1. Internal error 1011 when it is no picture.
const std::uint8_t* find_picture(Runtime& runtime, DeclarationBlock* block, VariableRef picture_ref);

// Display width of a DK_PICTURE record, and whether it is a string picture.
inline std::uint8_t picture_width(const std::uint8_t* picture) { return picture[1]; }
inline bool is_string_picture(const std::uint8_t* picture) { return (picture[2] & 7) == 5; }

}  // namespace qvx
