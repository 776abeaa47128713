/*
 * Sets variables to the blank, lowest or highest value that one mode selects. A declaration is
 * sorted by its kind: groups and report sections walk the records that follow them, dimensioned
 * variables step through their elements, and anything else is described as a single value. All
 * these paths end in clear_value, which picks the value for the kind. Most kinds are then stored
 * through the general conversion, while decimals and picture targets have routines of their own.
 */
#include "core/operations/clear.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/calls/decl_kind.h"
#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "core/values/value_hooks.h"

namespace qvx {
namespace {

// The largest magnitudes a clear stores: one step short of the two's complement extremes, and the
// real whose text is "1.7976931348623e+308".
constexpr std::int16_t kShortExtreme = 32767;
constexpr std::int32_t kLongExtreme = 2147483647;
constexpr std::uint64_t kHighestRealBits = 0x7FEFFFFFFFFFFFB0;
// The same bits as the highest real, with the sign bit set.
constexpr std::uint64_t kLowestRealBits = 0xFFEFFFFFFFFFFFB0;
constexpr std::size_t kClearTextLength = 255;

template <class T>
T by_mode(ClearMode mode, T lowest, T blank, T highest) {
  return mode == CLEAR_LOWEST ? lowest : (mode == CLEAR_HIGHEST ? highest : blank);
}

// Blank is every byte 0; the extremes are all nines with the sign nibble of byte 0 set to 8
// (lowest) or cut away (highest).
void clear_decimal(std::uint8_t* packed, std::uint16_t length, ClearMode mode) {
  // Without this return an empty decimal would still have its first byte changed below.
  if (length == 0) return;
  std::memset(packed, mode == CLEAR_BLANK ? 0x00 : 0x99, length);
  // Three bytes become 0x89 0x99 0x99 for lowest and 0x09 0x99 0x99 for highest.
  if (mode != CLEAR_BLANK) packed[0] &= mode == CLEAR_LOWEST ? 0x89 : 0x09;
}

void store(Runtime& runtime, ValueDescriptor source, ValueDescriptor& destination) {
  convert_value(runtime, source, destination);
}

std::string clear_text(ClearMode mode) { return std::string(kClearTextLength, by_mode(mode, '\x00', ' ', '\xFF')); }

// A plain string would be stored into a picture target as it is; a clear formats it through the
// target's picture instead.
void clear_through_picture(Runtime& runtime, ValueDescriptor& value, std::string_view text) {
  char formatted[kMaxPictureText];
  const std::size_t width = std::min<std::size_t>(
      runtime.value_hooks->picture_format(value.picture, text, formatted), picture_width(value.picture));
  // A screen field is handed to the hook to be shown, so the memory copy below is for picture
  // variables only.
  if (value.kind == VK_SCREEN_PICTURE) return runtime.value_hooks->show_screen_field(runtime, value, {formatted, width});
  const std::size_t copied = std::min<std::size_t>(width, value.length);
  std::memcpy(value.address, formatted, copied);
  // A picture narrower than the variable is filled up with blanks: width 6 in a length of 10
  // leaves 4. A wider one was already cut to the length.
  std::memset(value.address + copied, ' ', value.length - copied);
}

// The dimensioned kinds are treated as one unbroken run of codes, so their order in the
// enumeration matters here.
bool is_dimensioned(std::uint8_t kind) { return kind >= DK_DIM_GROUP && kind <= DK_DIM_PICTURE_STRING; }

VariableRef nameable_ref(Runtime& runtime, const LocatedRecord& located) {
  const VariableRef ref = variable_ref_of(runtime, located.record);
  if (ref == kNoVariable) raise_fatal_error(runtime, "", kInternalInvalidVariable);
  return ref;
}

// Every element of a dimensioned variable, dimension 1 varying fastest.
void clear_elements(Runtime& runtime, const LocatedRecord& located, ClearMode mode) {
  ValueDescriptor element = describe_variable(runtime, nameable_ref(runtime, located), Access::kWrite);
  // The start address is kept apart because element.address is overwritten for each element and
  // every offset counts from the start.
  std::uint8_t* const first = element.address;
  // The table starts with a byte for the number of dimensions, followed by four bytes for each: a
  // 16-bit element count and a 16-bit distance in bytes between neighbours.
  const std::uint8_t* table = element.data_block->at(read_data_offset(located.record + 4));
  const std::size_t dimensions = table[0];
  std::vector<std::uint16_t> subscript(dimensions, 0);
  for (std::size_t d = 0; d < dimensions; ++d) {
    // A dimension without elements leaves nothing to clear; the loop below clears before it tests
    // and would write one element regardless.
    if (read_u16(table + 1 + 4 * d) == 0) return;
  }
  for (;;) {
    std::size_t offset = 0;
    // With counts 3 and 2 and distances 4 and 12, the offsets run 0, 4, 8, 12, 16, 20.
    for (std::size_t d = 0; d < dimensions; ++d) offset += std::size_t{subscript[d]} * read_u16(table + 3 + 4 * d);
    element.address = first + offset;
    clear_value(runtime, element, mode);
    std::size_t d = 0;
    // Counts up like an odometer: a subscript that reaches its count returns to 0 and carries into
    // the next dimension. When the last one wraps as well, d equals dimensions and all elements
    // are done.
    for (; d < dimensions; ++d) {
      if (++subscript[d] < read_u16(table + 1 + 4 * d)) break;
      subscript[d] = 0;
    }
    if (d == dimensions) return;
  }
}

}  // namespace

ClearMode clear_mode(Runtime& runtime, VariableRef mode) {
  if (mode == kNoVariable) return CLEAR_BLANK;
  const std::int32_t value = value_as_long(runtime, mode);
  // Only the sign counts: -5 selects lowest and 7 selects highest.
  return value <= -1 ? CLEAR_LOWEST : (value == 0 ? CLEAR_BLANK : CLEAR_HIGHEST);
}

void clear_value(Runtime& runtime, ValueDescriptor& value, ClearMode mode) {
  switch (value.kind) {
    case VK_DECIMAL_VAR: return clear_decimal(value.address, value.length, mode);
    case VK_REAL_VAR:
    case VK_REAL_STACK: {
      const double extreme = std::bit_cast<double>(mode == CLEAR_LOWEST ? kLowestRealBits : kHighestRealBits);
      return store(runtime, real_temp(mode == CLEAR_BLANK ? 0.0 : extreme), value);
    }
    case VK_LONG_VAR:
    case VK_LONG_STACK: return store(runtime, long_temp(by_mode(mode, -kLongExtreme, 0, kLongExtreme)), value);
    case VK_SHORT_VAR:
      return store(runtime, short_temp(by_mode<std::int16_t>(mode, -kShortExtreme, 0, kShortExtreme)), value);
    // A byte is unsigned here, so its lowest value and its blank are both 0.
    case VK_BYTE_VAR: return store(runtime, byte_temp(by_mode<std::uint8_t>(mode, 0, 0, 255)), value);
    case VK_PICTURE_VAR:
    case VK_SCREEN_PICTURE: return clear_through_picture(runtime, value, clear_text(mode));
    default: return store(runtime, string_temp(clear_text(mode)), value);
  }
}

void clear_declaration(Runtime& runtime, const LocatedRecord& located, ClearMode mode) {
  const std::uint8_t* r = located.record;
  switch (r[0]) {
    // The member count sits at byte 6 of a group's record and at byte 8 of a report section's.
    case DK_RECORD: return clear_members(runtime, located, read_u16(r + 6), mode);
    case DK_REPORT_SECTION: return clear_members(runtime, located, read_u16(r + 8), mode);
    default: break;
  }
  if (is_dimensioned(r[0])) return clear_elements(runtime, located, mode);
  ValueDescriptor value = describe_variable(runtime, nameable_ref(runtime, located), Access::kWrite);
  clear_value(runtime, value, mode);
}

void clear_members(Runtime& runtime, const LocatedRecord& owner, std::size_t count, ClearMode mode) {
  const DeclarationBlock& block = *owner.declaration_block;
  // The walk goes by offsets, so the owner's record pointer must point into this block's bytes for
  // the subtraction to hold.
  std::size_t offset = static_cast<std::size_t>(owner.record - block.bytes.data());
  for (std::size_t i = 0; i < count; ++i) {
    offset = next_record_offset(block, offset);
    // An offset of 0 or one past the block ends the walk early, even if count has not been
    // reached.
    if (offset == 0 || offset >= block.bytes.size()) return;
    const LocatedRecord member{owner.declaration_block->record(offset), owner.declaration_block, owner.data_block};
    // A group that is passed over still uses up one of count, so count has to include the members
    // of nested groups.
    if (member.record[0] != DK_RECORD) clear_declaration(runtime, member, mode);
  }
}

}  // namespace qvx
