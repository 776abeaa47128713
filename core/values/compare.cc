/*
 * Brings two operands of possibly different kinds to a common type and leaves the sign of their
 * difference in the runtime's compare_result. The pair of kinds selects the basis; numeric
 * operands then pass through the conversion matrix into temporaries, while two texts are compared
 * as character views. The truth test uses the same kind groups and the same text fetch on a single
 * operand. Fetching a stacked operand pops it, so the order of the fetches matters throughout.
 */
#include "core/values/compare.h"

#include <algorithm>

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/national_table.h"

namespace qvx {
namespace {

enum class Basis { kReal, kLong, kShort, kString };

bool is_real_kind(ValueKind kind) { return kind <= VK_REAL_VAR; }
bool is_long_kind(ValueKind kind) { return kind >= VK_LONG_TEMP && kind <= VK_LONG_VAR; }
bool is_short_kind(ValueKind kind) { return kind >= VK_SHORT_TEMP && kind <= VK_BYTE_VAR; }

// A text and a number meet as reals, so the text "10" is greater than the number 9, while the
// texts "10" and "9" compare by their characters and "10" is smaller in plain byte order. Byte
// kinds count as shorts.
Basis comparison_basis(ValueKind left, ValueKind right) {
  if (is_text_kind(left)) return is_text_kind(right) ? Basis::kString : Basis::kReal;
  if (is_real_kind(left) || is_real_kind(right) || is_text_kind(right)) return Basis::kReal;
  if (is_long_kind(left) || is_long_kind(right)) return Basis::kLong;
  return Basis::kShort;
}

template <class T>
int sign_of_difference(T left, T right) {
  // Comparing instead of subtracting avoids overflow for operands such as -2,147,483,648 and 1.
  return left < right ? -1 : (left > right ? 1 : 0);
}

// A text operand: in place for temporaries and variables, popped for the string stack, read back
// into `room` for screen fields.
std::string_view text_operand(Runtime& runtime, ValueDescriptor& value, ValueDescriptor& room) {
  switch (value.kind) {
    case VK_STRING_STACK: return runtime.stacks.pop_string();
    case VK_SCREEN_TEXT:
    case VK_SCREEN_PICTURE:
      // The returned view points into `room`, so the caller must keep `room` alive as long as it
      // uses the view.
      room = string_temp({});
      convert_value(runtime, value, room);
      return room.text();
    default: return value.text();
  }
}

std::uint8_t weight(const Runtime& runtime, char c) {
  auto byte = static_cast<std::uint8_t>(c);
  const NationalTable* table = runtime.collation;
  return table != nullptr && table->alternate_collation() ? table->collation_weight(byte) : byte;
}

// Both operands converted into temporaries of `zero`'s kind (the right one first) and compared
// through `read`.
template <class Read>
int compare_converted(Runtime& runtime, ValueDescriptor& left, ValueDescriptor& right, ValueDescriptor zero,
                      Read read) {
  ValueDescriptor b = zero, a = zero;
  // When both operands are stacked the right one lies on top, so converting the left one first
  // would swap them.
  convert_value(runtime, right, b);
  convert_value(runtime, left, a);
  return sign_of_difference(read(a), read(b));
}

}  // namespace

int compare_strings(const Runtime& runtime, std::string_view left, std::string_view right) {
  std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    int difference = weight(runtime, left[i]) - weight(runtime, right[i]);
    if (difference != 0) return difference < 0 ? -1 : 1;
  }
  bool left_longer = left.size() > right.size();
  std::string_view rest = left_longer ? left.substr(common) : right.substr(common);
  std::size_t first = rest.find_first_not_of(' ');
  // Only blanks remain, or nothing does: "AB" equals "AB  ".
  if (first == std::string_view::npos) return 0;
  int remaining = weight(runtime, rest[first]);
  int blank = weight(runtime, ' ');
  if (remaining == blank) return 0;
  int longer = remaining > blank ? 1 : -1;
  // The sign found for the longer string is turned round when that is the right one. For "AB"
  // against "AB!" in plain byte order, 33 is above 32, so the longer string is greater and the
  // answer is -1.
  return left_longer ? longer : -longer;
}

void compare_values(Runtime& runtime, ValueDescriptor& left, ValueDescriptor& right) {
  int result = 0;
  switch (comparison_basis(left.kind, right.kind)) {
    case Basis::kReal:
      result = compare_converted(runtime, left, right, real_temp(0.0), temp_real);
      break;
    case Basis::kLong:
      result = compare_converted(runtime, left, right, long_temp(0), temp_long);
      break;
    case Basis::kShort:
      result = compare_converted(runtime, left, right, short_temp(0), temp_short);
      break;
    case Basis::kString: {
      // Both views are in use at once, so each operand needs a room of its own.
      ValueDescriptor right_room, left_room;
      std::string_view b = text_operand(runtime, right, right_room);
      std::string_view a = text_operand(runtime, left, left_room);
      result = compare_strings(runtime, a, b);
      break;
    }
  }
  runtime.compare_result = static_cast<std::int8_t>(result);
}

void test_value(Runtime& runtime, ValueDescriptor& value) {
  int result;
  if (is_real_kind(value.kind)) {
    ValueDescriptor number = real_temp(0.0);
    convert_value(runtime, value, number);
    result = sign_of_difference(temp_real(number), 0.0);
  } else if (is_long_kind(value.kind)) {
    ValueDescriptor number = long_temp(0);
    convert_value(runtime, value, number);
    result = sign_of_difference(temp_long(number), 0);
  } else if (is_short_kind(value.kind)) {
    ValueDescriptor number = short_temp(0);
    convert_value(runtime, value, number);
    // The type is named because the literal 0 is an int and would not match the short operand.
    result = sign_of_difference<std::int16_t>(temp_short(number), 0);
  } else {
    ValueDescriptor room;
    std::string_view text = text_operand(runtime, value, room);
    // The text is not read as a number, so "0" gives 1; an empty text gives 0.
    result = text.find_first_not_of(' ') == std::string_view::npos ? 0 : 1;
  }
  runtime.compare_result = static_cast<std::int8_t>(result);
}

}  // namespace qvx
