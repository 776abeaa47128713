// files/records/ is the room of record files and the record statements: the file header and the
// descriptor area, the declarations and runtime structures of files and memos, record slots, the
// free chain and the slot recount, memo files, CACHE, and the statements themselves (GET, NEXT, ADD,
// PUT, DELETE and the rest).
//
// The record statements that procedures call on a data file, in record order (slot numbers, deleted
// slots skipped) or key order (a key's entries by value, then record number). Arguments are
// VariableRefs whose declaration kinds decide the form; ordinary outcomes are error codes, broken
// files and impossible arguments fatal errors.
#pragma once

#include <cstdint>

#include "core/runtime/runtime.h"
#include "core/values/variable_ref.h"

namespace qvx::files {

// SET(file), SET(file, n), SET(file, key [, p]), SET(key), SET(key, key2 [, p]), SET(key, n).
void op_set(Runtime& runtime, VariableRef first, VariableRef second = kNoVariable, VariableRef third = kNoVariable);

// NEXT(file) and PREVIOUS(file): the next or previous record of the order into the record buffer,
// or error 33.
void op_next(Runtime& runtime, VariableRef file);
void op_previous(Runtime& runtime, VariableRef file);

// SKIP(file, n): moves n records of the order without reading (a missing count counts as 0).
void op_skip(Runtime& runtime, VariableRef file, VariableRef count);

// GET(file, n), GET(file, key), GET(key, n): reads a record without moving, or error 35.
void op_get(Runtime& runtime, VariableRef first, VariableRef second);

// ADD, PUT and DELETE of the record in the buffer or the current record.
void op_add(Runtime& runtime, VariableRef file);
void op_put(Runtime& runtime, VariableRef file);
void op_delete(Runtime& runtime, VariableRef file);

// EOF(file), BOF(file): 1 or 0, also pushed as a long on the value stack.
std::int32_t fn_eof(Runtime& runtime, VariableRef file);
std::int32_t fn_bof(Runtime& runtime, VariableRef file);

// POINTER(file): the current record number; POINTER(key): the current record's 1-based place in
// the key; 0 when there is none. Also pushed as a long.
std::int32_t fn_pointer(Runtime& runtime, VariableRef target);

// DUPLICATE(key), DUPLICATE(file): 1 when writing the record buffer would duplicate a unique key
// value held by another record, else 0. Also pushed as a long.
std::int32_t fn_duplicate(Runtime& runtime, VariableRef target);

}  // namespace qvx::files
