// Key fields of memory tables: which argument of a table statement names one of the table's own
// fields, and how the values of such a field compare.
#pragma once

#include <cstdint>
#include <optional>

#include "core/calls/module_context.h"
#include "core/values/value_descriptor.h"
#include "core/values/variable_ref.h"

namespace qvx::screen {

// Where a key field lies within an entry and by which value kind its bytes compare.
struct TableKey {
  ValueKind kind = VK_STRING_VAR;
  std::uint32_t offset = 0;
  std::uint16_t length = 0;
};

// The key field `argument` (a number of the current context) names, when its declaration lies
// within the table's own field declarations: at or after the table record `table` and not after
// the last field its control record names. Nothing for any other argument (also -1 and the
// stacks). Internal error 1011 for a field whose data does not lie inside the entry buffer.
// REQUIRES: `table` is the located DK_TABLE record; `last_field` the control record's field.
std::optional<TableKey> table_key_field(Runtime& runtime, const LocatedRecord& table, VariableRef last_field,
                                        VariableRef argument);

// Compares the key bytes `left` with `right` (key.length bytes each): reals as reals; longs and
// shorts as signed integers; bytes unsigned; decimals by sign first, then digit by digit, reversed
// when both are negative; anything else as strings (through the collating sequence when one is
// loaded). Returns -1, 0 or 1.
int compare_table_keys(const Runtime& runtime, const TableKey& key, const std::uint8_t* left,
                       const std::uint8_t* right);

}  // namespace qvx::screen
