/*
 * Turns an argument of a table statement into a key, the place and kind of one field in the entry,
 * and orders entries by the bytes at that place. table_key_field runs first and yields the key;
 * compare_table_keys then takes key bytes already cut out at that offset and checks nothing
 * itself. Neither keeps state between calls.
 */
#include "table/memory_table_key.h"

#include <string_view>

#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/compare.h"
#include "core/values/little_endian.h"
#include "table/memory_table_control.h"

namespace qvx::screen {
namespace {

template <class T>
int sign_of(T left, T right) {
  return left < right ? -1 : (right < left ? 1 : 0);
}

// Packed decimals: bit 7 of byte 0 is the sign; the digits follow from byte 0's low nibble on, most
// significant first, so equal-signed values order byte by byte.
int compare_decimals(const std::uint8_t* left, const std::uint8_t* right, std::uint16_t length) {
  // With equal signs the digits decide, and a negative pair turns the result round: 81 23 against
  // 81 45 (-123 and -145) gives -1 by digits, so 1 in the end.
  const bool left_negative = (left[0] & 0x80) != 0;
  const bool right_negative = (right[0] & 0x80) != 0;
  if (left_negative != right_negative) return left_negative ? -1 : 1;
  int result = sign_of(left[0] & 0x0F, right[0] & 0x0F);
  for (std::uint16_t i = 1; i < length && result == 0; ++i) result = sign_of(left[i], right[i]);
  return left_negative ? -result : result;
}

std::string_view as_text(const std::uint8_t* bytes, std::uint16_t length) {
  return {reinterpret_cast<const char*>(bytes), length};
}

}  // namespace

std::optional<TableKey> table_key_field(Runtime& runtime, const LocatedRecord& table, VariableRef last_field,
                                        VariableRef argument) {
  if (is_pseudo_variable(argument) || last_field == kNoVariable) return std::nullopt;
  const LocatedRecord located = locate_record(runtime, argument);
  DeclarationBlock& block = *table.declaration_block;
  const std::size_t last_offset = record_offset(last_field);
  // These checks come before the pointer comparison below, which has a meaning only within one
  // block.
  if (!block.contains(located.record) || last_offset >= block.bytes.size()) return std::nullopt;
  if (located.record < table.record || located.record > block.record(last_offset)) return std::nullopt;

  const ValueDescriptor field = describe_variable(runtime, argument, Access::kRead);
  const TableDeclaration declaration(table.record);
  const std::uint8_t* entry = table.data_block->at(declaration.entry_buffer_offset());
  // A field may end where the buffer ends: in a 20-byte entry a 4-byte field at offset 16 passes,
  // a 5-byte one does not.
  if (field.address < entry || field.address + field.length > entry + declaration.entry_length()) {
    raise_fatal_error(runtime, "", kUndefinedVariable);
  }
  return TableKey{field.kind, static_cast<std::uint32_t>(field.address - entry), field.length};
}

int compare_table_keys(const Runtime& runtime, const TableKey& key, const std::uint8_t* left,
                       const std::uint8_t* right) {
  // Numbers are decoded first because they are little-endian: byte by byte, 256 (00 01) would sort
  // before 1 (01 00).
  switch (key.kind) {
    case VK_REAL_VAR: return sign_of(read_double(left), read_double(right));
    case VK_LONG_VAR: return sign_of(read_i32(left), read_i32(right));
    case VK_SHORT_VAR: return sign_of(read_i16(left), read_i16(right));
    case VK_BYTE_VAR: return sign_of(left[0], right[0]);
    case VK_DECIMAL_VAR: return compare_decimals(left, right, key.length);
    default: return compare_strings(runtime, as_text(left, key.length), as_text(right, key.length));
  }
}

}  // namespace qvx::screen
