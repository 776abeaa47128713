// CREATE: a data file built empty from its declaration, with empty key files and memo file, then
// opened by the OPEN statement's steps.
#pragma once

#include "core/runtime/runtime.h"
#include "core/values/variable_ref.h"
#include "files/records/declared_file.h"

namespace qvx::files {

inline constexpr int kNoCreateAttribute = 54;

// Creates the declared file set and opens it; answers 0 or a returned code (45, 66, 54, a DOS error
// of the create, or what the OPEN gives).
int create_file(Runtime& runtime, DeclaredFile& file);

// True when a transaction log is being undone or the data file at `data_path` has a ".LOG" file;
// CREATE and BUILD then stop with fatal 59 naming that file.
void refuse_during_transaction(Runtime& runtime, const std::string& data_path);

// The CREATE statement: error code 0 or the code of a returned failure.
void op_create(Runtime& runtime, VariableRef file);

}  // namespace qvx::files
