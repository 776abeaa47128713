/*
 * Conversion steps between characters and numbers, written so that callers can chain them. Both
 * parsers take their input through numeric_text, and both real-to-integer narrowings start from
 * truncate_to_32_bits. The functions that produce text write into the caller's TextRoom and return
 * a view of it, so a result holds only until that room is written again or goes away. Screen and
 * picture work is passed on to runtime.value_hooks.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/calls/value_stacks.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion_rules.h"
#include "core/values/value_hooks.h"

namespace qvx::conversion {
namespace {

// The cleaned-up text a numeric destination reads, zero-terminated in `out`.
void numeric_text(std::string_view text, char (&out)[kNumericTextLimit + 1]) {
  // The cut comes before the trim, so leading blanks use up the limit: 30 blanks followed by
  // "12345" leave "12".
  text = text.substr(0, kNumericTextLimit);
  std::size_t first = text.find_first_not_of(' ');
  text = first == std::string_view::npos ? std::string_view{} : text.substr(first);
  // For an all-blank text find_last_not_of returns npos, and npos + 1 wraps to 0, which keeps the
  // view empty.
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

double parse_real(std::string_view text) {
  char cleaned[kNumericTextLimit + 1];
  numeric_text(text, cleaned);
  return std::strtod(cleaned, nullptr);
}

std::int32_t parse_long(std::string_view text) {
  char cleaned[kNumericTextLimit + 1];
  numeric_text(text, cleaned);
  const char* c = cleaned;
  while (is_space(*c)) ++c;
  bool negative = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  // Unsigned, so that too many digits wrap instead of overflowing: "4294967297" gives 1.
  std::uint32_t value = 0;
  // Stops at the first character that is not a digit, so "12.7" gives 12 and a text without digits
  // gives 0.
  for (; *c >= '0' && *c <= '9'; ++c) value = value * 10 + static_cast<std::uint32_t>(*c - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::uint32_t truncate_to_32_bits(double value) {
  if (!std::isfinite(value)) return 0;
  // fmod keeps the sign of its dividend, hence the correction below: -1.5 truncates to -1 and
  // becomes 4294967295.
  double kept = std::fmod(std::trunc(value), 4294967296.0);
  if (kept < 0) kept += 4294967296.0;
  return static_cast<std::uint32_t>(kept);
}

std::int32_t long_from_real(double value) {
  std::uint32_t bits = truncate_to_32_bits(value);
  if (bits == 0) return 0;
  // 3000000000.0 has bit 31 set in its truncated bits but is positive, so the result is 852516352.
  bits = (bits & 0x7FFFFFFF) | (std::signbit(value) ? 0x80000000u : 0);
  return static_cast<std::int32_t>(bits);
}

std::int16_t short_from_real(double value) {
  std::uint32_t low = truncate_to_32_bits(value) & 0xFFFF;
  if (low == 0) return 0;
  // 40000.0 gives 7232 and -40000.0 gives -7232.
  return static_cast<std::int16_t>((low & 0x7FFF) | (std::signbit(value) ? 0x8000u : 0));
}

std::int16_t short_from_long(std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  // There is no zero test as in short_from_real: -65536 has zero low bits but still gets bit 15,
  // giving -32768.
  return static_cast<std::int16_t>((bits & 0x7FFF) | ((bits >> 16) & 0x8000));
}

std::string_view real_text(double value, TextRoom& room) {
  int length = std::snprintf(room.chars, sizeof room.chars, "%.14g", value);
  // snprintf reports a negative count on failure, which the clamp turns into an empty text.
  return {room.chars, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof room.chars) - 1))};
}

std::string_view integer_text(std::int32_t value, TextRoom& room) {
  int length = std::snprintf(room.chars, sizeof room.chars, "%d", static_cast<int>(value));
  return {room.chars, static_cast<std::size_t>(length)};
}

std::string_view screen_chars(Runtime& runtime, const ValueDescriptor& field, TextRoom& room, bool& on_screen) {
  ValueDescriptor clipped = field;
  clipped.length = static_cast<std::uint16_t>(std::min<std::size_t>(field.length, kTextRoom));
  on_screen = runtime.value_hooks->read_screen_field(runtime, clipped, room.chars);
  if (!on_screen) std::memset(room.chars, ' ', clipped.length);
  return {room.chars, clipped.length};
}

std::string_view deformat(Runtime& runtime, const std::uint8_t* picture, std::string_view text, TextRoom& room) {
  static_assert(kTextRoom >= kMaxPictureText);
  std::size_t length = runtime.value_hooks->picture_parse(picture, text, room.chars);
  return {room.chars, std::min(length, kMaxPictureText)};
}

std::string_view format(Runtime& runtime, const std::uint8_t* picture, std::string_view text, TextRoom& room) {
  std::size_t length = runtime.value_hooks->picture_format(picture, text, room.chars);
  return {room.chars, std::min<std::size_t>(length, picture_width(picture))};
}

void store_padded(std::uint8_t* area, std::size_t length, std::string_view text) {
  std::size_t copied = std::min(length, text.size());
  // memmove, because the text may overlap the area it is stored into.
  if (copied > 0) std::memmove(area, text.data(), copied);
  std::memset(area + copied, ' ', length - copied);
}

void store_string_temp(ValueDescriptor& destination, std::string_view text) {
  destination.length = static_cast<std::uint16_t>(std::min(text.size(), kMaxStringLength));
  if (destination.length > 0) std::memmove(destination.temp, text.data(), destination.length);
}

}  // namespace qvx::conversion
