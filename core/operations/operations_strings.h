// String joining on the string stack; a joined string keeps at most 255 characters.
#pragma once

#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

// String stack top = the popped top followed by var's text.
void op_concat(Runtime& runtime, VariableRef var);
// Pops B, then A, and pushes A followed by B.
void op_concat_top(Runtime& runtime);
// Pops B, then A, and pushes B followed by A (the former top followed by the entry beneath it).
void op_concat_top_reversed(Runtime& runtime);

}  // namespace qvx
