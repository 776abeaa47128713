// The CLEAR statement: sets a variable, a group, a memory table's entry buffer or a data file's
// memo and record to blank, lowest or highest values.
#pragma once

#include "core/values/variable_ref.h"

namespace qvx {
class Runtime;
}

namespace qvx::screen {

// CLEAR(v [, m]): m omitted or 0 blank, m <= -1 lowest, m >= 1 highest (core/operations/clear.h has the values
// of each kind). A memory table clears the fields of its entry buffer, a data file its memo (when it
// has one) and then the fields of its record buffer; a structure passed by reference is cleared in
// the blocks it lives in.
void op_clear(Runtime& runtime, VariableRef target, VariableRef mode = kNoVariable);

}  // namespace qvx::screen
