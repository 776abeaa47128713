// Building a descriptor (describe_variable):
//   1. Start from a cleared descriptor.
//   2. Pseudo-variables: -2, -3, -4 give the stack kinds and nothing else; -5 pops an element
//      reference and describes the element; -1 and -6 are internal error 1011.
//   3. Locate the record (current or global block). A DK_PARAMETER follows its slot: a stacked value
//      becomes a long, real or string variable on its stack entry; otherwise the argument's record
//      is described in the blocks the argument lives in (the context is switched meanwhile).
//   4. Check the attribute bit of the access (read 0x80, write 0x40).
//   5. Kind, length and extra fields from the declaration kind.
//   6. Variables take their data address from their data offset; constants the address of the value
//      inside their record; an element reference its element's address.
#include "core/values/value_descriptor.h"

#include <algorithm>
#include <cstring>

#include "core/calls/decl_kind.h"
#include "core/calls/module_context.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/little_endian.h"

namespace qvx {
namespace {

std::uint16_t decimal_length(std::uint8_t digits, std::uint8_t places) {
  return static_cast<std::uint16_t>((digits + places + 2) / 2);
}

// The argument a descriptor describes, with the data address that belongs to it (null: from the
// record's own data offset).
struct Target {
  std::uint8_t* record;
  DeclarationBlock* declaration_block;
  DataBlock* data_block;
  std::uint8_t* data;
};

void set_variable(ValueDescriptor& value, ValueKind kind, std::uint16_t length, std::uint8_t* data) {
  value.kind = kind;
  value.length = length;
  value.address = data;
}

// Picture string kinds: kind 17 through the picture, or a plain string for a string picture.
void set_picture_string(Runtime& runtime, ValueDescriptor& value, VariableRef picture_ref, std::uint8_t* data) {
  const std::uint8_t* picture = find_picture(runtime, value.declaration_block, picture_ref);
  if (picture == nullptr) raise_fatal_error(runtime, "", kUndefinedVariable);
  bool plain = is_string_picture(picture);
  set_variable(value, plain ? VK_STRING_VAR : VK_PICTURE_VAR, picture_width(picture), data);
  value.picture = plain ? nullptr : picture;
}

// Screen values: kind 14 shown as text, 16 through a picture; the screen engine knows the rest.
void set_screen_field(Runtime& runtime, ValueDescriptor& value, VariableRef picture_ref) {
  const std::uint8_t* picture =
      picture_ref == kNoVariable ? nullptr : find_picture(runtime, value.declaration_block, picture_ref);
  bool shown_as_text = picture == nullptr || is_string_picture(picture);
  value.kind = shown_as_text ? VK_SCREEN_TEXT : VK_SCREEN_PICTURE;
  value.picture = shown_as_text ? nullptr : picture;
  runtime.value_hooks->describe_screen_field(runtime, value);
}

void fill_from_record(Runtime& runtime, ValueDescriptor& value, const Target& target) {
  std::uint8_t* r = target.record;
  auto data = [&](int at = 1) {
    return target.data != nullptr ? target.data : target.data_block->at(read_data_offset(r + at));
  };
  switch (r[0]) {
    case DK_BYTE_CONSTANT: return set_variable(value, VK_BYTE_VAR, 1, r + 1);
    case DK_SHORT_CONSTANT: return set_variable(value, VK_SHORT_VAR, 2, r + 1);
    case DK_LONG_CONSTANT: return set_variable(value, VK_LONG_VAR, 4, r + 1);
    case DK_REAL_CONSTANT:
    case DK_DECIMAL_CONSTANT: return set_variable(value, VK_REAL_VAR, 8, r + 1);
    case DK_STRING_CONSTANT: return set_variable(value, VK_STRING_VAR, r[1], r + 2);
    case DK_BYTE: case DK_DIM_BYTE: case DK_REPORT_BYTE_FIELD: return set_variable(value, VK_BYTE_VAR, 1, data());
    case DK_SHORT: case DK_DIM_SHORT: return set_variable(value, VK_SHORT_VAR, 2, data());
    case DK_LONG: case DK_DIM_LONG: return set_variable(value, VK_LONG_VAR, 4, data());
    case DK_REAL: case DK_DIM_REAL: return set_variable(value, VK_REAL_VAR, 8, data());
    case DK_DECIMAL:
    case DK_DIM_DECIMAL: {
      int at = r[0] == DK_DECIMAL ? 4 : 7;
      value.digits = r[at];
      value.places = r[at + 1];
      return set_variable(value, VK_DECIMAL_VAR, decimal_length(value.digits, value.places), data());
    }
    case DK_STRING: return set_variable(value, VK_STRING_VAR, r[4], data());
    case DK_DIM_STRING: return set_variable(value, VK_STRING_VAR, r[7], data());
    case DK_REPORT_FIELD: return set_variable(value, VK_STRING_VAR, r[6], data());
    case DK_RECORD: case DK_MEMO: case DK_TABLE: return set_variable(value, VK_STRING_VAR, read_u16(r + 4), data());
    case DK_DIM_GROUP: return set_variable(value, VK_STRING_VAR, read_u16(r + 7), data());
    case DK_REPORT_SECTION: return set_variable(value, VK_STRING_VAR, read_u16(r + 10), data());
    case DK_PICTURE_STRING: return set_picture_string(runtime, value, read_i16(r + 4), data());
    case DK_DIM_PICTURE_STRING: return set_picture_string(runtime, value, read_i16(r + 7), data());
    case DK_REPORT_PICTURE_FIELD: return set_picture_string(runtime, value, read_i16(r + 6), data());
    case DK_PICTURE:
      // A picture read as a value: its own layout through itself (a string picture has none).
      set_variable(value, VK_PICTURE_VAR, is_string_picture(r) ? 0 : picture_width(r), r + 25);
      value.picture = r;
      return;
    case DK_CHOICE: case DK_SCREEN_TEXT: return set_screen_field(runtime, value, kNoVariable);
    case DK_SCREEN_PICTURE: return set_screen_field(runtime, value, read_i16(r + 9));
    case DK_BARE_CHOICE: return set_screen_field(runtime, value, read_i16(r + 13));
    default: raise_fatal_error(runtime, "", kNotReadable);
  }
}

void describe_target(Runtime& runtime, ValueDescriptor& value, const Target& target, Access access) {
  std::uint8_t needed = access == Access::kRead ? kReadable : kWritable;
  if ((decl_kind_info(target.record[0]).attributes & needed) == 0 || target.record[0] == DK_PARAMETER) {
    raise_fatal_error(runtime, "", access == Access::kRead ? kNotReadable : kNotWritable);
  }
  value.declaration = target.record;
  value.declaration_block = target.declaration_block;
  value.data_block = target.data_block;
  fill_from_record(runtime, value, target);
}

// The entry of a stacked argument; internal error 1011 when it is no longer on its stack.
std::uint8_t* stacked_argument(Runtime& runtime, ValueStack& stack, std::size_t index) {
  if (index >= stack.count()) raise_fatal_error(runtime, "", kUndefinedVariable);
  return stack.entry(index);
}

// A by-reference parameter: its stacked value, or the argument it refers to.
void describe_parameter(Runtime& runtime, ValueDescriptor& value, const LocatedRecord& located, Access access) {
  ParameterSlot slot = parameter_slot(located);
  ValueStacks& stacks = runtime.stacks;
  switch (slot.holder) {
    case kNoVariable: raise_fatal_error(runtime, "", kParameterNotPassed);
    case kLongStack:
      return set_variable(value, VK_LONG_VAR, 4, stacked_argument(runtime, stacks.longs, slot.stack_entry));
    case kRealStack:
      return set_variable(value, VK_REAL_VAR, 8, stacked_argument(runtime, stacks.reals, slot.stack_entry));
    case kStringStack: {
      std::uint8_t* entry = stacked_argument(runtime, stacks.strings, slot.stack_entry);
      return set_variable(value, VK_STRING_VAR, entry[0], entry + 1);
    }
    default: break;
  }
  ModuleContext blocks = argument_blocks(runtime, slot);
  push_context(runtime);
  runtime.contexts.current = blocks;
  describe_target(runtime, value, {slot.declaration, blocks.declarations, blocks.data, slot.data}, access);
  pop_context(runtime);
}

}  // namespace

std::uint8_t* ValueDescriptor::value() { return is_temporary_kind(kind) ? temp : address; }

std::string_view ValueDescriptor::text() const {
  const std::uint8_t* bytes = kind == VK_STRING_TEMP ? temp : address;
  return {reinterpret_cast<const char*>(bytes), length};
}

ValueDescriptor real_temp(double value) {
  ValueDescriptor d;
  d.kind = VK_REAL_TEMP;
  d.length = 8;
  write_double(d.temp, value);
  return d;
}

ValueDescriptor long_temp(std::int32_t value) {
  ValueDescriptor d;
  d.kind = VK_LONG_TEMP;
  d.length = 4;
  write_u32(d.temp, static_cast<std::uint32_t>(value));
  return d;
}

ValueDescriptor short_temp(std::int16_t value) {
  ValueDescriptor d;
  d.kind = VK_SHORT_TEMP;
  d.length = 2;
  write_u16(d.temp, static_cast<std::uint16_t>(value));
  return d;
}

ValueDescriptor byte_temp(std::uint8_t value) {
  ValueDescriptor d;
  d.kind = VK_BYTE_TEMP;
  d.length = 1;
  d.temp[0] = value;
  return d;
}

ValueDescriptor string_temp(std::string_view text) {
  ValueDescriptor d;
  d.kind = VK_STRING_TEMP;
  d.length = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), kMaxStringLength));
  if (d.length > 0) std::memcpy(d.temp, text.data(), d.length);
  return d;
}

ValueDescriptor decimal_temp(std::uint8_t digits, std::uint8_t places) {
  ValueDescriptor d;
  d.kind = VK_DECIMAL_TEMP;
  d.digits = digits;
  d.places = places;
  d.length = decimal_length(digits, places);
  return d;
}

ValueDescriptor temp_of_kind(ValueKind kind) {
  switch (kind) {
    case VK_REAL_TEMP: return real_temp(0.0);
    case VK_LONG_TEMP: return long_temp(0);
    case VK_SHORT_TEMP: return short_temp(0);
    case VK_BYTE_TEMP: return byte_temp(0);
    case VK_STRING_TEMP: return string_temp({});
    default: {
      ValueDescriptor d;
      d.kind = kind;
      return d;
    }
  }
}

double temp_real(const ValueDescriptor& value) { return read_double(value.temp); }
std::int32_t temp_long(const ValueDescriptor& value) { return read_i32(value.temp); }
std::int16_t temp_short(const ValueDescriptor& value) { return read_i16(value.temp); }
std::uint8_t temp_byte(const ValueDescriptor& value) { return value.temp[0]; }

const std::uint8_t* find_picture(Runtime& runtime, DeclarationBlock* block, VariableRef picture_ref) {
  if (picture_ref == kNoVariable) return nullptr;
  DeclarationBlock* in = is_global_ref(picture_ref) ? runtime.contexts.global.declarations : block;
  std::uint16_t offset = record_offset(picture_ref);
  if (is_pseudo_variable(picture_ref) || in == nullptr || offset >= in->bytes.size() ||
      in->bytes[offset] != DK_PICTURE) {
    raise_fatal_error(runtime, "", kUndefinedVariable);
  }
  return in->record(offset);
}

ValueDescriptor describe_variable(Runtime& runtime, VariableRef ref, Access access) {
  ValueDescriptor value;
  switch (ref) {
    case kLongStack: value.kind = VK_LONG_STACK; return value;
    case kRealStack: value.kind = VK_REAL_STACK; return value;
    case kStringStack: value.kind = VK_STRING_STACK; return value;
    case kReferenceStack: {
      ParameterSlot element = runtime.stacks.pop_reference();
      Target target{element.declaration, element.declaration_block, element.data_block, element.data};
      describe_target(runtime, value, target, access);
      return value;
    }
    case kNoVariable:
    case kInvalidVariable: raise_fatal_error(runtime, "", kUndefinedVariable);
    default: break;
  }
  LocatedRecord located = locate_record(runtime, ref);
  value.declaration_block = located.declaration_block;
  value.data_block = located.data_block;
  if (located.record[0] == DK_PARAMETER) {
    describe_parameter(runtime, value, located, access);
  } else {
    describe_target(runtime, value, {located.record, located.declaration_block, located.data_block, nullptr}, access);
  }
  return value;
}

}  // namespace qvx
