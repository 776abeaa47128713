// table/ is the room of memory tables: their statements, store, sort, keys and builder, and CLEAR of
// tables and files. It stands on the file engine and the core only.
//
// The memory-table statements. A memory table is an ordered list of fixed-layout entries; the
// statements copy entries between the table's entry buffer and its store, by entry number or by the
// value of one of the entry's own fields.
//
// Every statement takes the table's VariableRef first (resolved as a structure reference), sets the
// error code to 0, and creates the table's store when it has none (error 8 and nothing else when no
// memory can be had). A second argument is a key field when it names one of the table's own field
// declarations; any other argument is read as a number. Failures only set the error code:
//   8 "INSUFFICIENT MEMORY"   no store; no memory for an entry; ADD into a table of 65,535 entries
//   30 "ENTRY NOT FOUND"      GET by number outside 1..RECORDS; GET by key without an equal value
//   31 "ENTRY NOT AVAILABLE"  GET by key above every entry; PUT or DELETE in a state that forbids it
// A failed GET, ADD or DELETE, and a refused PUT, leave the entries as they were.
#pragma once

#include <cstdint>

#include "core/values/variable_ref.h"

namespace qvx {
class Runtime;
}

namespace qvx::screen {

// FREE(t): removes every entry and releases the store; state TS_NONE, no current entry, number 0.
void op_table_free(Runtime& runtime, VariableRef table);

// GET(t, n): a number n reads entry n into the entry buffer (outside 1..RECORDS: error 30, the
// buffer unchanged, entry 1 current). A key field reads the first entry whose field equals the
// buffer's; none equal: error 30 with the first greater entry current and the buffer unchanged, or
// error 31 with no current entry when every entry is smaller. State TS_GOT or TS_GET_FAILED.
void op_table_get(Runtime& runtime, VariableRef table, VariableRef which);

// PUT(t): writes the entry buffer over the current entry, keeping its place and number; state
// TS_PUT. Only after a successful GET, ADD or PUT (else error 31, nothing changes). No memory for
// a changed length: error 8, the old entry kept, no current entry, state TS_PUT_FAILED.
void op_table_put(Runtime& runtime, VariableRef table);

// ADD(t [, n]): inserts the entry buffer as a new entry: at the end (n omitted, or a number outside
// 1..RECORDS), before entry n, or by a key field after the last entry not greater than it. The new
// entry becomes current with its number; state TS_ADDED. Error 8 and state TS_ADD_FAILED when the
// table is full or no memory can be had.
void op_table_add(Runtime& runtime, VariableRef table, VariableRef where = kNoVariable);

// DELETE(t): removes the current entry after a successful GET or ADD (else error 31, nothing
// removed). Either way: state TS_DELETED, no current entry, number 0.
void op_table_delete(Runtime& runtime, VariableRef table);

// SORT(t, f): orders the entries ascending by the key field f (the order of equal values is not
// kept); no current entry, state TS_SORTED. Internal error 1011 when f is no field of t.
void op_table_sort(Runtime& runtime, VariableRef table, VariableRef field);

// POINTER(t): the number of the current entry (0 = none). RECORDS(t): the number of entries. Both
// answer the value and push it on the long stack.
std::int32_t fn_table_pointer(Runtime& runtime, VariableRef table);
std::int32_t fn_table_records(Runtime& runtime, VariableRef table);

}  // namespace qvx::screen
