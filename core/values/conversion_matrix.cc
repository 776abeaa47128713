// The conversion matrix: cell [S][D] is the reading rule of source kind S composed with the writing
// rule of destination kind D, resolved at compile time, with these exceptions:
//   - real stack -> real stack and long stack -> long stack leave the value on its stack; string
//     stack -> string stack leaves the entry in place;
//   - decimal -> decimal copies the packed bytes when digits and places are equal;
//   - plain strings (sources 12-15) go into picture destinations 16 and 17 unformatted, as into 14
//     and 15;
//   - picture sources (16, 17) into picture destinations are de-formatted through the source picture
//     and formatted through the destination picture.
#include <cstring>
#include <utility>

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/conversion_rules.h"
#include "core/values/little_endian.h"
#include "core/values/packed_decimal.h"

namespace qvx {
namespace {

using conversion::TextRoom;

// These tests take a plain int so that they can run on template parameters. The range tests rely
// on the numeric order of the kinds: decimals, reals, longs, shorts and bytes, with the texts
// after them. Reordering the kinds would send cells to the wrong reading or writing rule.
constexpr bool is_decimal(int k) { return k <= VK_DECIMAL_VAR; }
constexpr bool is_real(int k) { return k >= VK_REAL_TEMP && k <= VK_REAL_VAR; }
constexpr bool is_long(int k) { return k >= VK_LONG_TEMP && k <= VK_LONG_VAR; }
constexpr bool is_short(int k) { return k == VK_SHORT_TEMP || k == VK_SHORT_VAR; }
constexpr bool is_integer(int k) { return k >= VK_LONG_TEMP && k <= VK_BYTE_VAR; }
constexpr bool is_number(int k) { return k <= VK_BYTE_VAR; }
constexpr bool is_picture(int k) { return k == VK_SCREEN_PICTURE || k == VK_PICTURE_VAR; }

// --- reading ---

template <int S>
std::int32_t source_integer(Runtime& runtime, ValueDescriptor& source) {
  // `if constexpr` keeps just the branch for S, so each instantiation holds one reading rule and
  // no test at run time. Reading from the long stack removes the value, so a conversion must call
  // this once.
  if constexpr (S == VK_LONG_STACK) {
    return runtime.stacks.pop_long();
  } else if constexpr (is_long(S)) {
    return read_i32(source.value());
  } else if constexpr (is_short(S)) {
    return read_i16(source.value());
  } else {
    return source.value()[0];
  }
}

template <int S>
double source_real(Runtime& runtime, ValueDescriptor& source) {
  if constexpr (is_decimal(S)) {
    return unpack_decimal(source.value(), source.digits, source.places);
  } else if constexpr (S == VK_REAL_STACK) {
    return runtime.stacks.pop_real();
  } else if constexpr (is_real(S)) {
    return read_double(source.value());
  } else {
    // Integer kinds share the integer reading rule, which also pops the long stack. A double holds
    // every 32-bit integer exactly, so widening loses nothing.
    return source_integer<S>(runtime, source);
  }
}

// The characters of a text source as they are stored or shown.
template <int S>
std::string_view source_chars(Runtime& runtime, ValueDescriptor& source, TextRoom& room) {
  // The view may point at the source's own bytes, at the string stack or into `room`. It must be
  // used up before any of these changes.
  if constexpr (S == VK_STRING_STACK) {
    return runtime.stacks.pop_string();
  } else if constexpr (S == VK_SCREEN_TEXT || S == VK_SCREEN_PICTURE) {
    bool on_screen;
    return conversion::screen_chars(runtime, source, room, on_screen);
  } else {
    return source.text();
  }
}

// The text a numeric destination reads from a text source.
template <int S>
std::string_view source_numeric_text(Runtime& runtime, ValueDescriptor& source, TextRoom& shown, TextRoom& room) {
  if constexpr (S == VK_SCREEN_PICTURE) {
    bool on_screen;
    std::string_view text = conversion::screen_chars(runtime, source, shown, on_screen);
    // A picture field that is not on the screen reads as zero, and its picture is not applied.
    if (!on_screen) return "0";
    // The shown characters and the de-formatted text have separate rooms, so that the output does
    // not overlay the input while it is being read.
    return conversion::deformat(runtime, source.picture, text, room);
  } else if constexpr (S == VK_PICTURE_VAR) {
    return conversion::deformat(runtime, source.picture, source.text(), room);
  } else {
    return source_chars<S>(runtime, source, room);
  }
}

// --- writing ---

template <int D>
void store_real(Runtime& runtime, ValueDescriptor& destination, double value) {
  // A decimal temporary must arrive with its digits and places set, since they decide both the
  // packing and the length. Temporaries get their length here; variables keep the one they were
  // described with.
  if constexpr (is_decimal(D)) {
    if constexpr (D == VK_DECIMAL_TEMP) {
      destination.length = static_cast<std::uint16_t>(decimal_byte_count(destination.digits, destination.places));
    }
    pack_decimal(value, destination.digits, destination.places, destination.value());
  } else if constexpr (D == VK_REAL_STACK) {
    runtime.stacks.push_real(value);
  } else {
    if constexpr (D == VK_REAL_TEMP) destination.length = 8;
    write_double(destination.value(), value);
  }
}

// Stores a value that is already an integer. A short goes through short_from_long, while a byte
// keeps the low 8 bits: 300 is stored as 44 and -1 as 255.
template <int D>
void store_integer(Runtime& runtime, ValueDescriptor& destination, std::int32_t value) {
  if constexpr (D == VK_LONG_STACK) {
    runtime.stacks.push_long(value);
  } else if constexpr (is_long(D)) {
    if constexpr (D == VK_LONG_TEMP) destination.length = 4;
    write_u32(destination.value(), static_cast<std::uint32_t>(value));
  } else if constexpr (is_short(D)) {
    if constexpr (D == VK_SHORT_TEMP) destination.length = 2;
    write_u16(destination.value(), static_cast<std::uint16_t>(conversion::short_from_long(value)));
  } else {
    if constexpr (D == VK_BYTE_TEMP) destination.length = 1;
    destination.value()[0] = static_cast<std::uint8_t>(value);
  }
}

// Stores a real or decimal value in an integer kind. It is separate from store_integer because a
// short is made straight from the real by short_from_real, not by way of a long. A byte goes
// through 32 bits and then keeps the low 8, so 300.0 is stored as 44.
template <int D>
void store_narrowed(Runtime& runtime, ValueDescriptor& destination, double value) {
  if constexpr (D == VK_LONG_STACK) {
    runtime.stacks.push_long(conversion::long_from_real(value));
  } else if constexpr (is_long(D)) {
    if constexpr (D == VK_LONG_TEMP) destination.length = 4;
    write_u32(destination.value(), static_cast<std::uint32_t>(conversion::long_from_real(value)));
  } else if constexpr (is_short(D)) {
    if constexpr (D == VK_SHORT_TEMP) destination.length = 2;
    write_u16(destination.value(), static_cast<std::uint16_t>(conversion::short_from_real(value)));
  } else {
    if constexpr (D == VK_BYTE_TEMP) destination.length = 1;
    destination.value()[0] = static_cast<std::uint8_t>(conversion::truncate_to_32_bits(value));
  }
}

// Text into a text destination as it is (picture destinations take it as 14 and 15 do).
template <int D>
void store_text(Runtime& runtime, ValueDescriptor& destination, std::string_view text) {
  if constexpr (D == VK_STRING_TEMP) {
    conversion::store_string_temp(destination, text);
  } else if constexpr (D == VK_STRING_STACK) {
    runtime.stacks.push_string(text);
  } else if constexpr (D == VK_SCREEN_TEXT || D == VK_SCREEN_PICTURE) {
    // Screen fields are not written as memory: the hook shows the text, so value_hooks must be set
    // before a conversion reaches a screen destination.
    runtime.value_hooks->show_screen_field(runtime, destination, text);
  } else {
    // Here the destination's length is an input, the fixed size of the variable, whereas a string
    // temporary takes its length from the text.
    conversion::store_padded(destination.value(), destination.length, text);
  }
}

// Text into a text destination, through the destination's picture for 16 and 17.
template <int D>
void store_formatted(Runtime& runtime, ValueDescriptor& destination, std::string_view text) {
  // `text` may lie in the caller's room, so the formatted result gets a room of its own. That room
  // lasts until store_text has taken the characters.
  if constexpr (is_picture(D)) {
    TextRoom room;
    store_text<D>(runtime, destination, conversion::format(runtime, destination.picture, text, room));
  } else {
    store_text<D>(runtime, destination, text);
  }
}

// One cell of the matrix. The branches are tried in order: a stack onto itself, decimal to
// decimal, then real or decimal, integer and text destinations. In the cells that move a value the
// source is read completely before the destination is written, so a move from one stack to another
// pops before it pushes.
template <int S, int D>
void convert_cell(Runtime& runtime, ValueDescriptor& source, ValueDescriptor& destination) {
  // Both kinds must be the same stack. From the long stack to the real stack the value is still
  // popped and pushed.
  if constexpr ((S == VK_REAL_STACK || S == VK_LONG_STACK || S == VK_STRING_STACK) && S == D) {
    // The value stays where it is, on top of its stack.
  } else if constexpr (is_decimal(S) && is_decimal(D)) {
    // A different number of digits or places changes the packed layout, so the value is unpacked
    // to a real and packed again by the destination's own digits and places.
    if (source.digits != destination.digits || source.places != destination.places) {
      store_real<D>(runtime, destination, source_real<S>(runtime, source));
      return;
    }
    std::size_t bytes = decimal_byte_count(source.digits, source.places);
    if constexpr (D == VK_DECIMAL_TEMP) destination.length = static_cast<std::uint16_t>(bytes);
    // Copying the bytes avoids a detour through a double. memmove also allows source and
    // destination to be the same variable or to overlap.
    std::memmove(destination.value(), source.value(), bytes);
  } else if constexpr (is_decimal(D) || is_real(D)) {
    if constexpr (is_number(S)) {
      store_real<D>(runtime, destination, source_real<S>(runtime, source));
    } else {
      TextRoom shown, room;
      std::string_view text = source_numeric_text<S>(runtime, source, shown, room);
      store_real<D>(runtime, destination, conversion::parse_real(text));
    }
  } else if constexpr (is_integer(D)) {
    if constexpr (is_integer(S)) {
      // Integers stay integers here, without passing through a real; range changes are left to
      // store_integer.
      store_integer<D>(runtime, destination, source_integer<S>(runtime, source));
    } else if constexpr (is_number(S)) {
      // The integer kinds were taken by the branch before, so is_number leaves the decimals and
      // reals.
      store_narrowed<D>(runtime, destination, source_real<S>(runtime, source));
    } else {
      TextRoom shown, room;
      std::string_view text = source_numeric_text<S>(runtime, source, shown, room);
      // A text becomes a long first, and the narrower kinds are then cut down from that long as
      // for an integer source.
      store_integer<D>(runtime, destination, conversion::parse_long(text));
    }
  } else {
    TextRoom room;
    if constexpr (is_integer(S)) {
      // A number is turned into plain text first; store_formatted then applies the destination's
      // picture if it has one.
      store_formatted<D>(runtime, destination, conversion::integer_text(source_integer<S>(runtime, source), room));
    } else if constexpr (is_number(S)) {
      store_formatted<D>(runtime, destination, conversion::real_text(source_real<S>(runtime, source), room));
    } else if constexpr (is_picture(S) && is_picture(D)) {
      TextRoom shown;
      std::string_view shown_text = source_chars<S>(runtime, source, shown);
      // Text shown under one picture is stripped of it before the other is applied, otherwise the
      // source's editing characters would be taken for data.
      store_formatted<D>(runtime, destination, conversion::deformat(runtime, source.picture, shown_text, room));
    } else {
      // The characters go over as they stand. A picture variable holding "1,234" therefore arrives
      // in a plain string with its comma, while a numeric destination gets the de-formatted text.
      store_text<D>(runtime, destination, source_chars<S>(runtime, source, room));
    }
  }
}

using Row = std::array<ConversionRoutine, kValueKindCount>;

template <int S, std::size_t... D>
constexpr Row make_row(std::index_sequence<D...>) {
  // The pack expands in ascending order, so the position in the row equals the destination kind.
  // convert_value depends on this when it indexes by kind.
  return {&convert_cell<S, static_cast<int>(D)>...};
}

template <std::size_t... S>
constexpr std::array<Row, kValueKindCount> make_matrix(std::index_sequence<S...>) {
  // Each source kind gives one row, 18 x 18 = 324 cells in all. A combination that does not
  // compile stops the build, even if no program ever uses it.
  return {make_row<static_cast<int>(S)>(std::make_index_sequence<kValueKindCount>{})...};
}

}  // namespace

// The initialiser is a constant expression, so the table is filled before any dynamic
// initialisation runs and can be used from there.
const std::array<std::array<ConversionRoutine, kValueKindCount>, kValueKindCount> conversion_matrix =
    make_matrix(std::make_index_sequence<kValueKindCount>{});

void convert_value(Runtime& runtime, ValueDescriptor& source, ValueDescriptor& destination) {
  // Neither index is checked: both kinds must be below kValueKindCount. Stack operands change
  // their stacks as a side effect.
  conversion_matrix[source.kind][destination.kind](runtime, source, destination);
}

// The conversion pops a stack pseudo-variable, so a second call with the same reference would take
// the next entry. Callers fetch once and keep the result; the other value_as functions work the
// same way.
double value_as_real(Runtime& runtime, VariableRef ref) {
  ValueDescriptor source = describe_variable(runtime, ref, Access::kRead);
  ValueDescriptor result = real_temp(0.0);
  convert_value(runtime, source, result);
  return temp_real(result);
}

std::int32_t value_as_long(Runtime& runtime, VariableRef ref) {
  ValueDescriptor source = describe_variable(runtime, ref, Access::kRead);
  // The temporary's kind selects the column: a text source is read by parse_long and a real one by
  // long_from_real.
  ValueDescriptor result = long_temp(0);
  convert_value(runtime, source, result);
  return temp_long(result);
}

std::int16_t value_as_short(Runtime& runtime, VariableRef ref) {
  ValueDescriptor source = describe_variable(runtime, ref, Access::kRead);
  // A long source is narrowed by short_from_long, a real one by short_from_real.
  ValueDescriptor result = short_temp(0);
  convert_value(runtime, source, result);
  return temp_short(result);
}

std::size_t value_as_text(Runtime& runtime, VariableRef ref, char* buffer) {
  ValueDescriptor source = describe_variable(runtime, ref, Access::kRead);
  ValueDescriptor result = string_temp({});
  convert_value(runtime, source, result);
  // The temporary ends with this function, so its characters are copied out. With a buffer of 256
  // bytes the text may have at most 255, leaving room for the zero byte, which the returned length
  // does not count.
  std::memcpy(buffer, result.temp, result.length);
  buffer[result.length] = '\0';
  return result.length;
}

}  // namespace qvx
