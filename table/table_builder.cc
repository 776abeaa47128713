/*
 * Lays out a memory table in two passes over its fields. declare_table first adds up the field
 * sizes, so that the entry buffer can be reserved in one piece with the control record behind it,
 * then appends the table record and declares each field at its running offset in that buffer. The
 * table_* functions only fill in the descriptions both passes read. field_size and declare_field
 * must agree on the size of each kind, or fields would overlap or leave gaps.
 */
#include "table/table_builder.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "core/calls/decl_kind.h"
#include "core/values/little_endian.h"
#include "core/values/packed_decimal.h"
#include "table/memory_table_control.h"

namespace qvx::screen {
namespace {

std::size_t field_size(DeclarationBuilder& builder, const TableField& field) {
  switch (field.kind) {
    case DK_STRING: return field.length;
    case DK_PICTURE_STRING: return builder.record(field.picture)[1];
    case DK_DECIMAL: return decimal_byte_count(field.digits, field.places);
    case DK_LONG: return 4;
    case DK_SHORT: return 2;
    case DK_BYTE: return 1;
    case DK_REAL: return 8;
    default: throw std::logic_error("not a table field kind");
  }
}

VariableRef declare_field(DeclarationBuilder& builder, const TableField& field, std::uint32_t at) {
  switch (field.kind) {
    case DK_STRING: return builder.string_variable(field.length, at);
    case DK_PICTURE_STRING: return builder.picture_string_variable(field.picture, at);
    case DK_DECIMAL: return builder.decimal_variable(field.digits, field.places, at);
    case DK_LONG: return builder.long_variable(at);
    case DK_SHORT: return builder.short_variable(at);
    case DK_BYTE: return builder.byte_variable(at);
    // DK_REAL lands here; unknown kinds were already refused by field_size, which declare_table
    // calls first.
    default: return builder.real_variable(at);
  }
}

bool is_text_field(const TableField& field) { return field.kind == DK_STRING || field.kind == DK_PICTURE_STRING; }

}  // namespace

TableField table_string(std::uint8_t length) { return {DK_STRING, length}; }
TableField table_picture_string(VariableRef picture) { return {DK_PICTURE_STRING, 0, 0, 0, picture}; }
TableField table_decimal(std::uint8_t digits, std::uint8_t places) { return {DK_DECIMAL, 0, digits, places}; }
TableField table_long() { return {DK_LONG}; }
TableField table_short() { return {DK_SHORT}; }
TableField table_byte() { return {DK_BYTE}; }
TableField table_real() { return {DK_REAL}; }

DeclaredTable declare_table(DeclarationBuilder& builder, std::span<const TableField> fields) {
  std::size_t entry_length = 0;
  for (const TableField& field : fields) entry_length += field_size(builder, field);
  if (entry_length > 0xFFFF || fields.size() > 0xFFFF) throw std::logic_error("table entry too long");

  const std::uint32_t entry_offset = builder.reserve_data(entry_length, ' ');
  const std::uint32_t control_offset = builder.reserve_data(kTableControlSize);
  // The body leaves out the kind byte, so an index here is one less than in the record: the entry
  // length at body 3 is record bytes 4-5.
  std::array<std::uint8_t, kTableRecordLength - 1> body{};
  write_data_offset(body.data(), entry_offset);
  write_u16(body.data() + 3, static_cast<std::uint16_t>(entry_length));
  write_u16(body.data() + 5, static_cast<std::uint16_t>(fields.size()));
  write_data_offset(body.data() + 7, control_offset);

  DeclaredTable declared{builder.append_record(DK_TABLE, body), {}};
  std::uint32_t at = entry_offset;
  for (const TableField& field : fields) {
    const std::size_t size = field_size(builder, field);
    declared.fields.push_back(declare_field(builder, field, at));
    // The buffer was reserved full of blanks, which suits text but would read as a non-zero
    // number.
    if (!is_text_field(field)) std::memset(builder.data(at), 0, size);
    at += static_cast<std::uint32_t>(size);
  }
  // Without fields the last field is kNoVariable, and table_key_field then accepts no argument.
  TableControl(builder.data(control_offset)).initialise(declared.fields.empty() ? kNoVariable : declared.fields.back());
  return declared;
}

}  // namespace qvx::screen
