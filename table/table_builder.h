// Declares memory tables with the declaration builder: the DK_TABLE record, its entry's field
// declarations right behind it, the entry buffer (strings blank, numbers zero) and the TableControl
// right after the buffer in its initial image, with the last field's number filled in.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/calls/declaration_builder.h"
#include "core/values/variable_ref.h"

namespace qvx::screen {

// One field of a table's entry: DK_STRING, DK_PICTURE_STRING, DK_DECIMAL, DK_LONG, DK_SHORT,
// DK_BYTE or DK_REAL.
struct TableField {
  std::uint8_t kind;
  std::uint8_t length = 0;
  std::uint8_t digits = 0;
  std::uint8_t places = 0;
  VariableRef picture = kNoVariable;
};

// REQUIRES: 1 <= length <= 255.
TableField table_string(std::uint8_t length);
TableField table_picture_string(VariableRef picture);
TableField table_decimal(std::uint8_t digits, std::uint8_t places);
TableField table_long();
TableField table_short();
TableField table_byte();
TableField table_real();

struct DeclaredTable {
  VariableRef table;
  // The field declarations, in entry order.
  std::vector<VariableRef> fields;
};

// Appends a memory table whose entry is `fields` laid out one after another.
// REQUIRES: a picture field's picture was declared by `builder` before; the entry is at most
// 65,535 bytes.
DeclaredTable declare_table(DeclarationBuilder& builder, std::span<const TableField> fields);

}  // namespace qvx::screen
