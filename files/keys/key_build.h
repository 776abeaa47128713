// BUILD: key and index files rebuilt from the records of their data file in one pass over the slots,
// sorted (spilling sorted runs to the ".KTP" file when the in-memory array is full), and written as
// a packed tree bottom-up. Equal values in a key without KF_DUPLICATES are listed in the ".BLD"
// report and the statement ends with error code 40; the tree still holds them.
#pragma once

#include <cstddef>

#include "core/runtime/runtime.h"
#include "core/values/variable_ref.h"
#include "files/records/declared_file.h"

namespace qvx::files {

class DuplicateReport;

inline constexpr int kExclusiveAccessRequired = 63;

// BUILD(file) rebuilds every key (not index) of the file, BUILD(key or index) that one.
void op_build(Runtime& runtime, VariableRef target);

// Rebuilds one key or index of the open file, reporting duplicates into `report`.
void rebuild_key(Runtime& runtime, DeclaredFile& file, KeyControlBlock& key, DuplicateReport& report);

}  // namespace qvx::files
