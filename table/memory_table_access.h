// What every memory-table statement starts from: the table found from its reference, its store, and
// the walks over the store that GET and ADD share (stepping to an entry number, the binary search
// by a key field).
#pragma once

#include <cstdint>
#include <span>

#include "core/calls/module_context.h"
#include "core/values/variable_ref.h"
#include "table/memory_table_control.h"
#include "table/memory_table_key.h"
#include "table/table_store.h"

namespace qvx {
class Runtime;
}

namespace qvx::screen {

inline constexpr int kErrorEntryNotFound = 30;
inline constexpr int kErrorEntryNotAvailable = 31;

// A memory table during one statement.
struct OpenTable {
  LocatedRecord located;
  TableDeclaration declaration;
  TableControl control;
  std::span<std::uint8_t> entry;
};

// Starts a table statement: resolves `table` in the current context, sets the error code to 0 and
// leaves the statement mark in the control record. Internal error 1011 when `table` names no
// memory table.
OpenTable begin_table_statement(Runtime& runtime, VariableRef table);

// Makes sure the table has a store, creating an empty one (state TS_NONE, no current entry) when it
// has none. False after setting error 8 when no memory can be had for it.
bool ensure_table_store(Runtime& runtime, OpenTable& table);

// A view of the table's store. REQUIRES: the table has one.
TableStore table_store(Runtime& runtime, const OpenTable& table);

// A place in a store: an entry and its number, or the end marker with number 0.
struct TableCursor {
  VmHandle node;
  std::uint32_t number;
};

// The cursor on the first entry (the end marker when the store is empty).
TableCursor first_entry(TableStore& store);

// Moves `cursor` to entry `n`, walking from the nearest of the cursor, the first and the last entry.
// REQUIRES: 1 <= n <= store.count(); a cursor on an entry carries that entry's number.
void seek_entry(TableStore& store, TableCursor& cursor, std::uint32_t n);

// The outcome of a binary search by a key field.
struct KeySearch {
  // The first entry whose key is not less than the searched value, or the end marker (number 0)
  // when every entry is smaller.
  TableCursor found;
  // Whether the found entry's key equals the searched value.
  bool equal;
};

// The binary search over entry numbers 1 .. count, comparing `value` (key.length bytes) with the
// key of the stored entries. Each probe walks from the previous one.
KeySearch search_table_key(const Runtime& runtime, TableStore& store, const TableKey& key,
                           const std::uint8_t* value);

// Whether the key of the entry at `node` equals `value`.
bool entry_key_equals(const Runtime& runtime, TableStore& store, const TableKey& key, VmHandle node,
                      const std::uint8_t* value);

}  // namespace qvx::screen
